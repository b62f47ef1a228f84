// The folder-and-drive list filled from real folders: drive entries, parent entry, sub-folders,
// entry texts, sort order, extent, the shared background bitmap and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "casemap.h"
#include "core/casetable.h"
#include "core/session.h"
#include "folders.h"
#include "listframe.h"
#include "lists/folderlist.h"
#include "platform/outside.h"

using kxtest::FixtureEntry;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

// Fills the list of drives and folders from real folders and compares its texts, order, width,
// background bitmap and selection with what the session holds. An entry's text is a name, a bar
// and one byte for its kind: 7 to 9 for drives, 10 for the parent, 11 for a sub-folder. Drives
// come first, so list index driveCount is the first folder entry, while folderNames has an empty
// element 0 and no drives. A test sets the search mask and the current folder's name through
// fill(), then reads the list box and the session.
std::string entry(const std::string& name, int code) {
    return name + "|" + std::string(1, static_cast<char>(code));
}

// The drive entries as the list must show them: upper-case letter, "|", the code by byte range.
Names driveEntries(const std::string& drives) {
    Names texts;
    for (const char c : drives) {
        const auto b = static_cast<unsigned char>(c);
        // The range is tested on the letter as delivered, before it is upper-cased, because its
        // case matters: A (0x41) gives 7, C (0x43) gives 8 and d (0x64) gives 9, though the last
        // is shown as D.
        const int code = b < 0x43 ? 7 : (b <= 0x60 ? 8 : 9);
        texts.push_back(
            entry(std::string(1, static_cast<char>(kx::upperByte(b, activeCaseMap()))), code));
    }
    return texts;
}

// Counts the GDI objects of the process (Wine answers GetObjectType for any handle value).
int gdiObjectCount() {
    int count = 0;
    // The total includes objects that have nothing to do with the list, so only the difference
    // between two counts means anything.
    for (UINT_PTR h = 1; h <= 0xFFFF; ++h)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0) ++count;
    return count;
}

// Starts from a reset session and a new frame, since drive letters, folder names and the
// background bitmap live in the shared session and would carry over from test to test.
class FolderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
    }
    void TearDown() override { frame_.reset(); }

    PickerSession& s() { return session(); }
    HWND list() const { return frame_->folderList; }
    // The folder must end in a backslash. The second argument becomes the label of the parent
    // entry and does not affect which folder is searched.
    void fill(const std::string& folder, const std::string& current) {
        s().searchMask = kxtest::wide(folder + "*.*");
        s().currentFolderName = kxtest::wide(current);
        kxtest::fillFolderListAlone();
    }
    Names entries() const { return kxtest::listTexts(list()); }
    Names folderEntries() const {
        const Names all = entries();
        // The drives are skipped by count. The minimum keeps the start within the vector should
        // the list hold fewer entries than there are drives.
        return Names(all.begin() + std::min<size_t>(all.size(), session().driveCount), all.end());
    }
    Names folderNames() const { return kxtest::tail(session().folderNames); }
    int selected() const { return static_cast<int>(SendMessageA(list(), LB_GETCURSEL, 0, 0)); }
    int extent() const {
        return static_cast<int>(SendMessageA(list(), LB_GETHORIZONTALEXTENT, 0, 0));
    }

    std::unique_ptr<kxtest::ListFrame> frame_;
};

TEST_F(FolderListTest, DrivesThenParentThenSortedSubFolders) {
    const TempFolder dir = kxtest::makeFolder("pics", {"old\\", "New\\", "file.txt"});
    fill(dir.path(), "Pics");

    EXPECT_EQ(s().driveLetters, KXDSKLIST());
    EXPECT_EQ(s().driveCount, static_cast<int>(s().driveLetters.size()));
    Names expected = driveEntries(s().driveLetters);
    // The parent entry shows the current folder's name in capitals, while folderNames keeps ".."
    // for it. The plain file does not appear.
    for (const auto& e : {entry("PICS", 10), entry("new", 11), entry("old", 11)})
        expected.push_back(e);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(folderNames(), (Names{"..", "new", "old"}));
    EXPECT_EQ(kxtest::narrow(s().folderNames[0]), "");
    // The fill writes the capitals back to the session, so the name passed in as "Pics" is
    // replaced.
    EXPECT_EQ(kxtest::narrow(s().currentFolderName), "PICS");
    EXPECT_EQ(selected(), s().driveCount);
}

TEST_F(FolderListTest, AttributesSortAndNameBytes) {
    // Only hidden folders are left out. System and read-only ones are listed, unlike in the file
    // list, which drops system files.
    const TempFolder dir = kxtest::makeFolder(
        "sortdirs", {"abc\\",
                     "_tmp\\",
                     "-old\\",
                     "Zed\\",
                     "\x99x\\",
                     "\xC9t\xE9\\",
                     {"hid\\", FILE_ATTRIBUTE_HIDDEN},
                     {"sys\\", FILE_ATTRIBUTE_SYSTEM},
                     {"ro\\", FILE_ATTRIBUTE_READONLY},
                     ".cache\\",  // names starting with "." are hidden under Wine
                     "f.txt"});
    ASSERT_EQ(GetACP(), 1252u) << "the expected names are those of the Windows Latin page";
    fill(dir.path(), "x");
    // Plain byte order of the names lower-cased by the code page: "-" < "." < "_" < letters <
    // high bytes; 0x99 has no case, 0xC9 lower-cases to 0xE9.
    EXPECT_EQ(folderNames(),
              (Names{"-old", "..", "_tmp", "abc", "ro", "sys", "zed", "\x99x", "\xE9t\xE9"}));
    // The parent entry is sorted as ".." and not by its label: X stands between -old and _tmp
    // because 0x2E lies between 0x2D and 0x5F. The underscore precedes the letters here, as names
    // are compared in lower case.
    EXPECT_EQ(folderEntries(),
              (Names{entry("-old", 11), entry("X", 10), entry("_tmp", 11), entry("abc", 11),
                     entry("ro", 11), entry("sys", 11), entry("zed", 11), entry("\x99x", 11),
                     entry("\xE9t\xE9", 11)}));
    // The first folder entry in sorted order is selected, here not the parent entry.
    EXPECT_EQ(selected(), s().driveCount);
}

TEST_F(FolderListTest, OfFoldersDifferingOnlyInCaseOnlyTheOneItsListedNameOpensIsListed) {
    // Sub and sub: the lower-cased name opens sub, and Sub has no other name.
    fill(kxtest::testDataFolder("lists-case"), "lists-case");
    EXPECT_EQ(folderNames(), (Names{"..", "sub"}));
}

TEST_F(FolderListTest, DriveRootHasNoParentEntry) {
    fill("C:\\", "C:");
    const Names folders = folderEntries();
    ASSERT_FALSE(folders.empty());
    // The last byte of a text is its kind, and 0x0A is the 10 of a parent entry.
    for (const auto& text : folders) EXPECT_NE(text.back(), '\x0A') << text;
    EXPECT_EQ(selected(), s().driveCount);
}

TEST_F(FolderListTest, NothingFoundLeavesOnlyDrivesAndSelectsNothing) {
    TempFolder dir = kxtest::makeFolder("none", {"kept\\"});
    fill(dir.path(), "none");
    // Establishes the names that the failing fills below must leave in place.
    ASSERT_EQ(folderNames(), (Names{"..", "kept"}));
    const std::string path = dir.path();
    dir.remove();

    struct Row {
        const char* name;
        std::string mask;
    };
    // Cut to 255 characters, the long mask would search another pattern of that folder.
    const TempFolder deep = kxtest::makeFolder("deep", {"sub\\"});
    // Each added piece steps into sub and back out, so the path grows by seven characters and
    // still names the same folder.
    std::string longMask = deep.path();
    while (longMask.size() < 300) longMask += "sub\\..\\";
    const Row rows[] = {
        {"vanished folder", path + "*.*"},
        {"drive that does not exist", "Q:\\*.*"},
        {"mask longer than the buffer", longMask + "*.*"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s().searchMask = kxtest::wide(row.mask);
        kxtest::fillFolderListAlone();
        // The drives do not depend on the search, so they are listed even when it finds nothing.
        EXPECT_EQ(entries(), driveEntries(s().driveLetters));
        EXPECT_EQ(selected(), LB_ERR);  // one past the last entry selects nothing
        // As with the file list, a search without results keeps the session's earlier names,
        // although the list box no longer shows those folders.
        EXPECT_EQ(folderNames(), (Names{"..", "kept"}));
        EXPECT_EQ(extent(), 139);
    }
}

TEST_F(FolderListTest, ExtentFollowsTheWidestName) {
    const std::string wide(90, 'w');
    struct Row {
        const char* name;
        Names folders;
        std::string current;
        std::string widest;  // "" : the least extent
    };
    // The current folder counts towards the width too, and in capitals, because that is how its
    // entry is drawn. Measuring the lower-case name would give a different width.
    const Row rows[] = {
        {"short names", {"a\\", "b\\"}, "X", ""},
        {"long folder name", {"a\\", wide + "\\"}, "X", wide},
        {"long current folder name",
         {"a\\"},
         "cur" + wide,
         "CUR" + kx::upperCase(wide, activeCaseMap())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir("extent");
        for (const auto& f : row.folders) dir.add(FixtureEntry(f));
        fill(dir.path(), row.current);
        // The width is that of the name alone, without the bar and the kind byte, plus 40, and it
        // does not fall below 139.
        const int expected =
            row.widest.empty() ? 139 : kxtest::textWidth(s().defaultFont, row.widest) + 40;
        EXPECT_EQ(extent(), expected);
    }
}

TEST_F(FolderListTest, EveryEntryCarriesTheWhiteBackground) {
    const TempFolder dir = kxtest::makeFolder("bitmap", {"one\\", "two\\"});
    fill(dir.path(), "bitmap");
    const HBITMAP background = s().itemBackground;
    ASSERT_NE(background, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(background, sizeof info, &info), static_cast<int>(sizeof info));
    // The bitmap is wider than the scrollable width by one vertical scroll bar, and 16 pixels
    // high.
    EXPECT_EQ(info.bmWidth, extent() + GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(info.bmHeight, 16);

    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, background);
    // Two opposite corners and the middle stand for the whole area; a bitmap only partly filled
    // with white would miss one of them.
    for (const POINT p : {POINT{0, 0}, POINT{info.bmWidth - 1, 15}, POINT{info.bmWidth / 2, 8}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(255, 255, 255));
    // The bitmap has to leave the device context before that is deleted. It still belongs to the
    // session and is not deleted here.
    SelectObject(dc, old);
    DeleteDC(dc);

    const LRESULT count = SendMessageA(list(), LB_GETCOUNT, 0, 0);
    // Three entries follow the drives: the parent, one and two. The loop then expects the same
    // bitmap handle as item data on all entries, drives included.
    ASSERT_EQ(count, s().driveCount + 3);
    for (LRESULT i = 0; i < count; ++i)
        EXPECT_EQ(SendMessageA(list(), LB_GETITEMDATA, static_cast<WPARAM>(i), 0),
                  reinterpret_cast<LRESULT>(background));
}

TEST_F(FolderListTest, RefillsReplaceTheBackgroundWithoutLeaking) {
    const TempFolder dir = kxtest::makeFolder("leak", {"one\\"});
    fill(dir.path(), "leak");
    // Counted after a first fill, so the baseline already holds one background and whatever the
    // list creates on first use.
    const int before = gdiObjectCount();
    for (int i = 0; i < 5; ++i) fill(dir.path(), "leak");
    // Each refill has to delete the bitmap it replaces; otherwise five refills would raise the
    // count by five.
    EXPECT_EQ(gdiObjectCount(), before);
    releaseItemBackground();
    EXPECT_EQ(s().itemBackground, nullptr);
    // Exactly one object goes, the background itself, and the handle in the session is cleared
    // with it.
    EXPECT_EQ(gdiObjectCount(), before - 1);
}

}  // namespace
