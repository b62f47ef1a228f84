// The file list filled from real folders: filter mask, attribute and extension tests, name
// mode 2, sort order, prefix match, selection, focus and the scrollable width.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/settings.h"
#include "casemap.h"
#include "core/casetable.h"
#include "core/session.h"
#include "folders.h"
#include "listframe.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"
#include "scripted.h"

using kxtest::FixtureEntry;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

// Writes real files to temporary folders, fills the file list from them and checks both the list
// box and the session. A test prepares the folder, sets extension lists, name mode or prefix, then
// calls fill(), which puts the two masks into the session and runs fillFileList(). Results come
// back through list box messages and through session().fileNames, whose element 0 is an empty
// placeholder, so list entry n is element n + 1. The session is shared by the whole process, so
// SetUp resets it before it creates the window. The last test repeats one fill in slices and
// compares the two results.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
    }
    void TearDown() override { frame_.reset(); }

    PickerSession& s() { return session(); }
    HWND list() const { return frame_->fileList; }

    // The folder must end in a backslash, since the mask is appended to it directly. The search
    // mask stays "*.*" whatever the filter is; the filter goes into the session separately.
    void fill(const std::string& folder, const std::string& filter = "*.*") {
        s().searchMask = kxtest::wide(folder + "*.*");
        s().filterMask = kxtest::wide(filter);
        fillFileList();
    }
    Names entries() const { return kxtest::listTexts(list()); }
    Names names() const { return kxtest::tail(session().fileNames); }
    // With nothing selected this is LB_ERR, which the tests of empty lists expect.
    int selected() const { return static_cast<int>(SendMessageA(list(), LB_GETCURSEL, 0, 0)); }
    int extent() const {
        return static_cast<int>(SendMessageA(list(), LB_GETHORIZONTALEXTENT, 0, 0));
    }
    // Measured in the session's default font, the one the expected extent is based on; 0 for no
    // texts.
    int widest(const Names& texts) const {
        int width = 0;
        for (const auto& t : texts) width = std::max(width, kxtest::textWidth(s_font(), t));
        return width;
    }
    static HFONT s_font() { return session().defaultFont; }

    std::unique_ptr<kxtest::ListFrame> frame_;
};

// The setting's name does not tell the two lists apart: pickFilter holds the extensions to leave
// out, useFilter below those to let through. The second argument 1 stores the text; the tests pass
// 0 to filterChoice to read one back.
void setExcluded(std::string text) { settings::pickFilter(text, 1); }
void setIncluded(std::string text) { settings::useFilter(text, 1); }

TEST_F(FileListTest, ListsLowerCasedNamesSortedAndSelectsTheFirst) {
    const TempFolder dir = kxtest::makeFolder("worked", {"b.txt", "A.TXT", "c.txt"});
    // Focus starts on the frame, so the later GetFocus check shows that the fill itself moved it
    // to the list.
    SetFocus(frame_->frame);
    fill(dir.path());

    const Names expected = {"a.txt", "b.txt", "c.txt"};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(kxtest::narrow(s().fileNames[0]), "");
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(GetFocus(), list());
    EXPECT_EQ(kxtest::narrow(s().fileMask), dir.path() + "*.*");
    // The extent is exactly the widest name with no margin added, and the 184 of an empty list is
    // no lower limit here.
    EXPECT_EQ(extent(), widest(expected));
    std::string choice;
    settings::filterChoice(choice, 0);
    EXPECT_EQ(choice, "*.*");
}

TEST_F(FileListTest, FilterMaskNarrowsTheSearchAndIsRecorded) {
    const TempFolder dir = kxtest::makeFolder("mask", {"b.txt", "c.bmp", "D.TXT"});
    fill(dir.path(), "*.TXT");
    EXPECT_EQ(entries(), (Names{"b.txt", "d.txt"}));
    // Matching ignores case, as D.TXT and b.txt both pass, but the recorded mask keeps the
    // filter's spelling.
    EXPECT_EQ(kxtest::narrow(s().fileMask), dir.path() + "*.TXT");
    std::string choice;
    settings::filterChoice(choice, 0);
    EXPECT_EQ(choice, "*.TXT");
}

TEST_F(FileListTest, ExtensionListsDecide) {
    struct Row {
        const char* name;
        Names files;
        const char* excluded;  // as the host sets it
        const char* included;
        // Expected entries in list order, in the lower case the list shows.
        Names listed;
    };
    // The file's extension is upper-cased and looked up in the lists as they were set, so a list
    // in lower case matches nothing. Photo.Jpg is looked up as .JPG and dropped, while a.tar.gz
    // counts as .GZ and survives an excluded .TAR. An entry ends at a bar, at the next period or
    // at the end of the text: a.bm is not caught by .BMP although .BM begins it. Without a period
    // a name passes the excluded list and fails the included one.
    const Row rows[] = {
        {"include alone decides over exclude", {"a.bmp", "b.txt"}, ".BMP|", ".BMP", {"a.bmp"}},
        {"exclude keeps a name without period",
         {"readme", "a.bak", "b.txt"},
         ".BAK",
         "",
         {"b.txt", "readme"}},
        {"include drops a name without period", {"readme", "a.gif"}, "", ".GIF", {"a.gif"}},
        {"lower-case include lets nothing through", {"a.bmp", "b.BMP"}, "", ".bmp", {}},
        {"lower-case exclude excludes nothing", {"a.bmp"}, ".bmp", "", {"a.bmp"}},
        {"probe is the upper-cased last extension",
         {"Photo.Jpg", "x.png", "a.tar.gz"},
         ".JPG|.TAR",
         "",
         {"a.tar.gz", "x.png"}},
        {"extension must be whole", {"a.bm", "b.bmpx"}, ".BMP", "", {"a.bm", "b.bmpx"}},
        {"several included", {"a.gif", "b.bmp", "c.jpg"}, "", ".GIF.BMP", {"a.gif", "b.bmp"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir("ext");
        for (const auto& f : row.files) dir.add(FixtureEntry(f));
        // Both lists are written for each row, because the settings outlive a fill and the row
        // before would otherwise decide too.
        setExcluded(row.excluded);
        setIncluded(row.included);
        fill(dir.path());
        EXPECT_EQ(entries(), row.listed);
    }
}

TEST_F(FileListTest, AttributesAndDotNamesDecide) {
    // Read-only and archive files are listed; hidden or system ones are not, and hidden wins when
    // combined with read-only. A trailing backslash makes the fixture a folder, so sub.txt proves
    // that folders are dropped by attribute and not by their name.
    const TempFolder dir = kxtest::makeFolder(
        "attr", {"plain.txt",
                 {"ro.txt", FILE_ATTRIBUTE_READONLY},
                 {"roarch.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
                 {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
                 {"system.txt", FILE_ATTRIBUTE_SYSTEM},
                 {"ro-hidden.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
                 ".dotfile",
                 "sub.txt\\",
                 "folder\\"});
    fill(dir.path());
    EXPECT_EQ(entries(), (Names{"plain.txt", "ro.txt", "roarch.txt"}));
}

TEST_F(FileListTest, NameModeTwoHidesTheExtension) {
    struct Row {
        const char* name;
        Names files;
        Names listed;
        // These run parallel to the listed names. The session's own vector has one more element,
        // the placeholder at 0.
        Names extensions;  // each entry's own, by element
    };
    // Unlike the ordinary mode, this one keeps the case found on disk. The stems sort without
    // regard to case, so Z follows a and README follows b. Equal stems need a second key: a.bmp
    // comes before a.jpg, and the extension vector is the only thing that tells the two "a"
    // entries apart.
    const Row rows[] = {
        {"found case is kept", {"Photo.JPG"}, {"Photo"}, {".JPG"}},
        {"same stem twice, in the order of their extensions",
         {"a.jpg", "a.bmp", "Z.gif"},
         {"a", "a", "Z"},
         {".bmp", ".jpg", ".gif"}},
        {"cut at the last period", {"x.tar.gz"}, {"x.tar"}, {".gz"}},
        {"no period leaves the extension alone",
         {"README", "b.txt"},
         {"b", "README"},
         {".txt", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir("mode2");
        for (const auto& f : row.files) dir.add(FixtureEntry(f));
        s().nameMode = 2;
        // Cleared so that the value checked below must come from this row's fill and not from the
        // one before.
        s().hiddenExtension.clear();
        fill(dir.path());
        EXPECT_EQ(entries(), row.listed);
        EXPECT_EQ(names(), row.listed);
        // A wrong size stops the test here, before the elements are compared one by one.
        ASSERT_EQ(s().fileExtensions.size(), row.extensions.size() + 1);
        EXPECT_EQ(kxtest::tail(s().fileExtensions), row.extensions);
        // The first entry is selected: hiddenExtension is its extension.
        EXPECT_EQ(kxtest::narrow(s().hiddenExtension), row.extensions.front());
    }
}

TEST_F(FileListTest, ResultPrefixSelectsTheMatchingEntry) {
    const TempFolder dir = kxtest::makeFolder("prefix", {"a.txt", "b.txt", "c.txt"});
    struct Row {
        const char* name;
        bool hasPrefix;
        std::string prefix;
        int selected;
    };
    // The prefix has to be the full path with the name as listed. For b.txt that is the folder
    // plus "b.txt", entry 1; "B.TXT" or the bare name match nothing, and the selection falls back
    // to entry 0.
    const Row rows[] = {
        {"exact path", true, dir.path() + "b.txt", 1},
        {"last entry", true, dir.path() + "c.txt", 2},
        {"comparison is exact (names are lower-cased)", true, dir.path() + "B.TXT", 0},
        {"name alone is no path", true, "b.txt", 0},
        {"prefix ignored without the flag", false, dir.path() + "c.txt", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag is a number, -1 for set and 0 for clear. The last row keeps a prefix that would
        // match entry 2, so only the cleared flag can explain the selection of entry 0.
        s().hasResultPrefix = row.hasPrefix ? -1 : 0;
        s().resultPrefix = kxtest::wide(row.prefix);
        fill(dir.path());
        EXPECT_EQ(selected(), row.selected);
        EXPECT_EQ(GetFocus(), list());
    }
}

TEST_F(FileListTest, SortFoldsOnlyAsciiLettersAndMapsHighBytes) {
    // Under the Windows Latin page 0x8E and 0xC9 lower-case to 0x9E and 0xE9; 0x99 has no case.
    ASSERT_EQ(GetACP(), 1252u);
    // Letters are compared as capitals although they are shown in lower case. That puts ab.txt
    // before a_b.txt, since B is 0x42 and the underscore 0x5F, and zz.txt before [x].txt, since Z
    // is 0x5A and the bracket 0x5B. Folding to lower case would reverse both pairs. High bytes
    // come last, by their lower-cased value: 0x9E before 0xE9.
    const TempFolder dir =
        kxtest::makeFolder("sort", {"B.txt", "a_b.txt", "ab.txt", "a.txt", "\xC9t\xE9.txt",
                                    "\x8E\x99.txt", "zz.txt", "[x].txt", "a"});
    fill(dir.path());
    EXPECT_EQ(entries(), (Names{"a", "a.txt", "ab.txt", "a_b.txt", "b.txt", "zz.txt", "[x].txt",
                                "\x9E\x99.txt", "\xE9t\xE9.txt"}));
}

TEST_F(FileListTest, OfNamesDifferingOnlyInCaseOnlyTheOneItsListedNameOpensIsListed) {
    // A case-sensitive folder of the host file system (tests/data) holds MIXED.TXT and
    // mixed.txt: the lower-cased name opens mixed.txt alone, and MIXED.TXT has no other name.
    const std::string folder = kxtest::testDataFolder("lists-case");
    fill(folder);
    EXPECT_EQ(entries(), (Names{"mixed.txt"}));
    char name[MAX_PATH] = {};
    const HANDLE file = CreateFileA((folder + "mixed.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The handle is turned back into a path, which gives the spelling on disk. That tells which of
    // the two files the listed name opened; a successful open alone would not.
    EXPECT_TRUE(GetFinalPathNameByHandleA(file, name, MAX_PATH, 0) > 0);
    CloseHandle(file);
    EXPECT_NE(std::string(name).find("mixed.txt"), std::string::npos) << name;
}

TEST_F(FileListTest, LongNamesAreListedWhileThePathFitsAndWidenTheExtent) {
    TempFolder dir("long");
    // The longest path an ANSI host opens is MAX_PATH - 1 characters.
    const std::string fits(MAX_PATH - 1 - dir.path().size() - 4, 'w');
    // With a folder path of 40 characters, fits is 260 - 1 - 40 - 4 = 215 long, this name 219 and
    // the whole path 259.
    const std::string longName = fits + ".txt";
    // One character more makes the path 260 long, which leaves no room for the closing zero in a
    // MAX_PATH buffer. The leading x also sorts it after the row of w's, so it is the third entry.
    const std::string tooLong = "x" + longName;
    dir.add(FixtureEntry(longName));
    dir.add(FixtureEntry(tooLong));
    dir.add(FixtureEntry("a.txt"));
    fill(dir.path());
    const Names listed = entries();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], "a.txt");
    EXPECT_EQ(listed[1], longName);
    EXPECT_EQ(listed[2], tooLong) << "shown by its own name";
    EXPECT_GE(extent(), kxtest::textWidth(s_font(), longName));
    // 184 is the extent of a list without entries, so this one must have been set from the names.
    EXPECT_GT(extent(), 184);
    // The path past MAX_PATH is given under its short form, which opens it.
    const std::string shortForm = kxtest::narrow(lists::givenFileName(session(), 3));
    // A short name has at most 8 + 1 + 3 = 12 characters. The 3 passed above is the third list
    // entry, counted from the placeholder.
    EXPECT_LT(shortForm.size(), 13u) << shortForm;
    const HANDLE file = CreateFileA((dir.path() + shortForm).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Big folders measure their names another way; the extent must be the same.
TEST_F(FileListTest, BigFolderExtentIsTheWidestMeasuredName) {
    TempFolder dir("bigwidth");
    const std::string pieces[] = {"W", "i", "m", "l", "\xC9", "\xE6", "_", " ", "0", "&"};
    Names listed;
    // The names vary in length and mix wide, narrow, accented and punctuation characters. For i =
    // 20 there are 20 % 17 + 1 = 4 pieces starting at 140 % 10 = 0, which gives n20Wiml.txt.
    for (int i = 0; i < 300; ++i) {
        std::string name = std::string("n").append(std::to_string(i));
        for (int k = 0; k <= i % 17; ++k) name += pieces[(i * 7 + k) % 10];
        name += ".txt";
        dir.add(FixtureEntry(name));
        // The list shows lower-cased names, and w and W differ in width, so the expected widths
        // must come from the same case map.
        listed.push_back(kx::lowerCase(name, activeCaseMap()));
    }
    fill(dir.path());
    // Also proves that no two generated names collided, which would have left fewer files than
    // names.
    ASSERT_EQ(entries().size(), 300u);
    EXPECT_EQ(extent(), widest(listed));
}

// The mask is matched in memory, whole: it is never cut, however long.
TEST_F(FileListTest, MasksAreMatchedWholeHoweverLong) {
    const TempFolder dir = kxtest::makeFolder("cut", {"b.txt", "c.dat"});
    struct Row {
        const char* name;
        std::string filter;
        Names listed;
    };
    // 75 copies of the four-character pattern make 300 characters. The only pattern that matches,
    // *.DAT, starts after them, so a mask cut at 300 or earlier would list nothing.
    std::string longMask;
    while (longMask.size() < 300) longMask += "*.N;";
    // The length 7 is passed explicitly because a string built from the literal alone would stop
    // at its zero byte and become a plain star.
    const Row rows[] = {
        {"300 stars", std::string(300, '*'), {"b.txt", "c.dat"}},
        {"300 characters, the match at the end", longMask + "*.DAT", {"c.dat"}},
        // Cut at the zero byte it would list every file.
        {"zero byte inside", std::string("*\0.none", 7), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fill(dir.path(), row.filter);
        EXPECT_EQ(entries(), row.listed);
        EXPECT_EQ(selected(), row.listed.empty() ? LB_ERR : 0);
    }
}

// Only the folder and "*.*" go to the search, and a pattern of more than 255 characters is not
// searched: cut, it would name another folder.
TEST_F(FileListTest, FoldersOf252CharactersAreTheLongestSearched) {
    const TempFolder dir = kxtest::makeFolder("edge", {"b.txt", "sub\\"});
    // The same folder, named by a path of exactly length characters.
    const auto padded = [&](size_t length) {
        std::string folder = dir.path();
        // The length must not be below that of the folder's own path, as the unsigned difference
        // would wrap.
        size_t rest = length - folder.size();
        // The filler adds two characters at a time, so an odd remainder first takes a detour of
        // seven characters through sub, which is why the fixture has that folder. From 41 to 252
        // the rest is 211: seven go to the detour and 102 fillers make up the other 204.
        if (rest % 2) {
            folder += "sub\\..\\";
            rest -= 7;
        }
        for (; rest > 0; rest -= 2) folder += ".\\";
        return folder;
    };
    struct Row {
        const char* name;
        size_t folderLength;
        std::string filter;
        Names listed;
    };
    // 252 characters plus the three of "*.*" give 255, which is still searched; 253 give 256,
    // which is not. The long filter of 204 characters makes no difference, as it is not part of
    // the searched pattern.
    const Row rows[] = {
        {"252 characters", 252, "*.*", {"b.txt"}},
        {"252 characters and a long mask", 252, std::string(200, '*') + ".TXT", {"b.txt"}},
        {"253 characters", 253, "*.*", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fill(padded(row.folderLength), row.filter);
        // The recorded mask is folder plus filter at full length, even for the folder that is not
        // searched.
        EXPECT_EQ(s().fileMask.size(), row.folderLength + row.filter.size());
        EXPECT_EQ(entries(), row.listed);
    }
}

TEST_F(FileListTest, EmptyMissingAndVanishedFoldersListNothing) {
    TempFolder dir = kxtest::makeFolder("gone", {"keep.txt"});
    // This fill leaves keep.txt in the session, so the rows below can show what a fill that finds
    // nothing does to it.
    fill(dir.path());
    ASSERT_EQ(entries(), Names{"keep.txt"});
    const std::string path = dir.path();
    dir.remove();

    struct Row {
        const char* name;
        std::string folder;
        std::string filter;
    };
    const TempFolder empty("empty");
    const Row rows[] = {
        {"vanished folder", path, "*.*"},
        {"empty folder", empty.path(), "*.*"},
        {"mask matches nothing", empty.path(), "*.NONE"},
        {"drive that does not exist", "Q:\\", "*.*"},
        {"file named as a folder", kxtest::testDataFolder("lists-case") + "mixed.txt\\", "*.*"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fill(row.folder, row.filter);
        EXPECT_EQ(entries(), Names{});
        EXPECT_EQ(selected(), LB_ERR);
        EXPECT_EQ(extent(), 184);
        // A fill that finds nothing empties the list box but leaves the session's names from the
        // last successful fill. The names therefore do not tell whether the list has entries; its
        // count or selection does.
        EXPECT_EQ(names(), Names{"keep.txt"});
    }
}

TEST_F(FileListTest, FillLeavesTheListRepaintingAgain) {
    const TempFolder dir = kxtest::makeFolder("paint", {"a.txt", "b.txt"});
    kxtest::ListFrame::pump();
    // Drops whatever is still waiting to be painted, so the update region found after the fill is
    // the fill's own.
    ValidateRect(list(), nullptr);
    fill(dir.path());
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(list(), &update, FALSE));
    EXPECT_TRUE(IsWindowVisible(list()));
    // Paints at once and so empties the update region; the next check would otherwise still see
    // the one from the fill.
    UpdateWindow(list());
    EXPECT_FALSE(GetUpdateRect(list(), &update, FALSE));
    // A list whose redraw stayed off would not invalidate itself for a new entry.
    SendMessageA(list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("c.txt"));
    EXPECT_TRUE(GetUpdateRect(list(), &update, FALSE));
}

}  // namespace

namespace {

// A fill cut into the smallest slices gives the list one fill gives: entries, names, the
// prefix's selection, focus and the scrollable width.
TEST_F(FileListTest, FillInSlicesGivesTheListOfOneFill) {
    std::vector<std::string> files;
    // 7919 shares no factor with 1500, so the remainders run through 0 to 1499 once each, out of
    // order: 0, 419, 838 and so on. CREATE_NEW below would fail on a repeated name.
    for (int i = 0; i < 1500; ++i)
        files.push_back(std::string("n").append(std::to_string(i * 7919 % 1500)).append(".txt"));
    const TempFolder dir = kxtest::makeFolder("slices", {});
    for (const auto& f : files) {
        const HANDLE h = CreateFileA((dir.path() + f).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    // A target deep in the list makes the selection something the slices have to get right; entry
    // 0 could be selected by default.
    s().resultPrefix = kxtest::wide(dir.path() + "n1234.txt");
    s().hasResultPrefix = -1;
    fill(dir.path());
    const Names once = entries();
    const LRESULT selectedOnce = selected();
    const int extentOnce = extent();
    ASSERT_EQ(once.size(), files.size());
    ASSERT_EQ(kxtest::listText(list(), static_cast<int>(selectedOnce)), "n1234.txt");

    // Entries, extent and focus left by the first fill are undone, so the comparisons at the end
    // can only be met by the sliced one.
    SendMessageA(list(), LB_RESETCONTENT, 0, 0);
    SendMessageA(list(), LB_SETHORIZONTALEXTENT, 0, 0);
    SetFocus(frame_->frame);
    lists::FolderScan scan = lists::scanFolder(kxtest::wide(dir.path() + "*.*"), false);
    lists::FileListFill sliced(lists::collectFiles(scan, lists::fileListSettings()));
    int slices = 1;
    // A time budget of 0 ends a slice as early as it can. The call returns true while work is
    // left, and until then the list must hold fewer entries than there are files. The count starts
    // at 1 to include the last call, which returns false.
    while (sliced.slice(0)) {
        ++slices;
        EXPECT_LT(kxtest::listCount(list()), static_cast<int>(files.size()));
    }
    EXPECT_GT(slices, 3) << "a slice ends once its time is spent";
    EXPECT_EQ(entries(), once);
    EXPECT_EQ(selected(), selectedOnce);
    EXPECT_EQ(extent(), extentOnce);
    EXPECT_EQ(GetFocus(), list());
}

}  // namespace
