// One search of the folder feeding both lists on a folder visit: the lists, the names behind
// them, the selection and the widths are exactly those of two fills that each search alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/settings.h"
#include "core/session.h"
#include "folders.h"
#include "listframe.h"
#include "searchcount.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"
#include "lists/folderlist.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"

using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

// A snapshot of all that a fill leaves in the two list boxes and the session, taken by value so
// that two fills can be compared after the second has overwritten the first.
struct Lists {
    Names folderEntries, folderNames, fileEntries, fileNames;
    std::string fileMask, hiddenExtension;
    LRESULT fileSelection = 0, folderSelection = 0, fileExtent = 0, folderExtent = 0;
    std::int32_t driveCount = 0;
};

// A field added to Lists must be added here too, or a difference in it would pass unnoticed.
bool operator==(const Lists& a, const Lists& b) {
    return a.folderEntries == b.folderEntries && a.folderNames == b.folderNames &&
           a.fileEntries == b.fileEntries && a.fileNames == b.fileNames &&
           a.fileMask == b.fileMask && a.hiddenExtension == b.hiddenExtension &&
           a.fileSelection == b.fileSelection && a.folderSelection == b.folderSelection &&
           a.fileExtent == b.fileExtent && a.folderExtent == b.folderExtent &&
           a.driveCount == b.driveCount;
}

class OneScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
        // A trailing backslash makes a folder, and a pair gives the entry an attribute. The names
        // cover mixed case, a name without an extension, two files that differ only in extension,
        // and an extension longer than three letters that begins like a shorter one.
        dir_ = kxtest::makeFolder("onescan", {"b.txt",
                                              "A.TXT",
                                              "c.dat",
                                              "readme",
                                              "Photo.JPG",
                                              "Photo.bmp",
                                              "averylongname.txtx",
                                              ".dotted.txt",
                                              "sub\\",
                                              "Other\\",
                                              ".cache\\",
                                              {"hid.txt", FILE_ATTRIBUTE_HIDDEN},
                                              {"sys.txt", FILE_ATTRIBUTE_SYSTEM},
                                              {"ro.txt", FILE_ATTRIBUTE_READONLY},
                                              {"hidden\\", FILE_ATTRIBUTE_HIDDEN}});
    }
    void TearDown() override { frame_.reset(); }

    static Names tail(const std::vector<std::string>& all) {
        return all.empty() ? Names{} : Names(all.begin() + 1, all.end());
    }
    // Fills both lists for the folder and filter, as one visit or as two separate fills.
    Lists fill(const std::string& filter, bool oneVisit) {
        PickerSession& s = session();
        s.searchMask = kxtest::wide(dir_.path() + "*.*");
        s.currentFolderName = kxtest::wide("onescan");
        s.filterMask = kxtest::wide(filter);
        // The names and the hidden extension are emptied first, so that what is read back comes
        // from this fill and not from the one it is compared with.
        s.fileNames.clear();
        s.folderNames.clear();
        s.hiddenExtension.clear();
        if (oneVisit) {
            fillFolderAndFileLists();
        } else {
            // The separate way: each list does its own search, folders first, and the result
            // serves as the reference for the single visit.
            kxtest::fillFolderListAlone();
            fillFileList();
        }
        Lists got;
        got.folderEntries = kxtest::listTexts(frame_->folderList);
        got.folderNames = kxtest::tail(s.folderNames);
        got.fileEntries = kxtest::listTexts(frame_->fileList);
        got.fileNames = kxtest::tail(s.fileNames);
        got.fileMask = kxtest::narrow(s.fileMask);
        got.hiddenExtension = kxtest::narrow(s.hiddenExtension);
        got.fileSelection = SendMessageA(frame_->fileList, LB_GETCURSEL, 0, 0);
        got.folderSelection = SendMessageA(frame_->folderList, LB_GETCURSEL, 0, 0);
        got.fileExtent = SendMessageA(frame_->fileList, LB_GETHORIZONTALEXTENT, 0, 0);
        got.folderExtent = SendMessageA(frame_->folderList, LB_GETHORIZONTALEXTENT, 0, 0);
        got.driveCount = s.driveCount;
        return got;
    }

    std::unique_ptr<kxtest::ListFrame> frame_;
    TempFolder dir_;
};

TEST_F(OneScanTest, ListsAreThoseOfTwoSeparateSearches) {
    // Names appear in lower case and sorted. The hidden and the system file are left out, the
    // read-only one stays, and ".dotted.txt" is missing for the same reason as ".cache" below.
    const Names all = {"a.txt",     "averylongname.txtx", "b.txt",  "c.dat",
                       "photo.bmp", "photo.jpg",          "readme", "ro.txt"};
    const struct Row {
        const char* name;
        std::string filter;
        // Mode 0 lists the name in lower case with its extension. Mode 2 keeps the case and drops
        // the extension, so Photo.bmp and Photo.JPG both appear as "Photo".
        std::int32_t nameMode;
        // Extensions, each ended by a bar. With ".TXT|" excluded and ".JPG|.DAT|" included only
        // c.dat and photo.jpg remain: photo.bmp and readme are not excluded, but they are not in
        // the include list either.
        std::string excluded, included;
        // Turns on the preselection of the file named by the result prefix, photo.bmp, which is
        // entry 4 of the full list counted from 0.
        bool withPrefix;
        Names files;  // what the row lists, so that equal lists are not empty ones
        // Entry 0 when nothing else is asked for, and LB_ERR when the list is empty.
        LRESULT selected;
    } rows[] = {
        {"all files", "*.*", 0, "", "", false, all, 0},
        {"name mode 2",
         "*.*",
         2,
         "",
         "",
         false,
         {"A", "averylongname", "b", "c", "Photo", "Photo", "readme", "ro"},
         0},
        {"exclude and include lists",
         "*.*",
         0,
         ".TXT|",
         ".JPG|.DAT|",
         false,
         {"c.dat", "photo.jpg"},
         0},
        {"result prefix", "*.*", 0, "", "", true, all, 4},
        {"filter mask without a dot", "*", 0, "", "", false, all, 0},
        {"filter mask that matches nothing", "*.none", 0, "", "", false, {}, LB_ERR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The accessors take a reference that is not const, so the row's texts are copied. They
        // are stored for every row, even when empty, so that no row inherits the lists of the row
        // before.
        std::string excluded = row.excluded, included = row.included;
        settings::pickFilter(excluded, 1);
        settings::useFilter(included, 1);
        session().nameMode = row.nameMode;
        session().hasResultPrefix = row.withPrefix ? -1 : 0;
        // The prefix is set in every row; only the flag above decides whether it is used.
        session().resultPrefix = kxtest::wide(dir_.path() + "photo.bmp");

        const Lists apart = fill(row.filter, false);
        const Lists together = fill(row.filter, true);
        // Equality alone would also hold if both ways were wrong alike, so the checks that follow
        // compare the single visit with fixed values.
        EXPECT_TRUE(together == apart);
        EXPECT_EQ(together.fileEntries, row.files);
        EXPECT_EQ(together.fileSelection, row.selected);
        // ".cache" is hidden under Wine, as every name that begins with a period.
        EXPECT_EQ(together.folderNames, (Names{"..", "other", "sub"}));
        // The selected index equals the number of drives: with three drives it is index 3, the
        // fourth entry.
        EXPECT_EQ(together.folderSelection, together.driveCount);
    }
}

// Every visit searches the folder once, whatever the mask, with or without a folder list; the
// file list's entries are those the mask matches.
TEST_F(OneScanTest, OneSearchPerVisitWhateverTheMask) {
    // Emptied so that extension lists from an earlier test cannot remove files from the expected
    // ones.
    std::string none;
    settings::pickFilter(none, 1);
    settings::useFilter(none, 1);
    kxtest::SearchCounter counter(GetModuleHandleA(nullptr));
    // If the counter could not hook the search calls, its counts would mean nothing, so the test
    // stops here.
    ASSERT_TRUE(counter.patched());
    const struct Row {
        const char* name;
        // Patterns are separated by semicolons and compared without regard to case, so "*.JPG"
        // finds photo.jpg.
        std::string filter;
        bool folderList;
        Names files;
    } rows[] = {
        {"all files",
         "*.*",
         true,
         {"a.txt", "averylongname.txtx", "b.txt", "c.dat", "photo.bmp", "photo.jpg", "readme",
          "ro.txt"}},
        // averylongname.txtx matches through its short name, as in the platform's search.
        {"one extension", "*.TXT", true, {"a.txt", "averylongname.txtx", "b.txt", "ro.txt"}},
        {"several patterns", "*.JPG;*.BMP", true, {"photo.bmp", "photo.jpg"}},
        {"a name without a dot", "readme", true, {"readme"}},
        {"no match", "*.none", true, {}},
        {"one extension, no folder list",
         "*.TXT",
         false,
         {"a.txt", "averylongname.txtx", "b.txt", "ro.txt"}},
        {"several patterns, no folder list", "*.DAT;readme", false, {"c.dat", "readme"}},
    };
    // Kept because some rows take the folder list out of the session; it goes back in after the
    // loop.
    HWND folderList = session().folderList;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session().folderList = row.folderList ? folderList : nullptr;
        // Reset for each row, so that the count is that of one visit alone.
        counter.reset();
        const Lists got = fill(row.filter, true);
        EXPECT_EQ(counter.count(), 1);
        EXPECT_EQ(counter.bulk(), 1) << "the folder's entries read in bulk, every rule kept";
        EXPECT_EQ(got.fileEntries, row.files);
    }
    session().folderList = folderList;
}

// Outside a running picker (no worker to confirm a kept search later) a filter change searches
// the folder again, once, and lists what is there now. Inside a picker the last search shows at
// once and a new one confirms it (picker_shows_test).
TEST_F(OneScanTest, FilterChangeOutsideAPickerSearchesOnceAndListsWhatIsThere) {
    std::string none;
    settings::pickFilter(none, 1);
    settings::useFilter(none, 1);
    kxtest::SearchCounter counter(GetModuleHandleA(nullptr));
    ASSERT_TRUE(counter.patched());
    HWND folderList = session().folderList;
    for (const bool withFolderList : {true, false}) {
        SCOPED_TRACE(withFolderList ? "with a folder list" : "without a folder list");
        session().folderList = withFolderList ? folderList : nullptr;
        // A full visit comes first, so that an earlier search exists which the filter change could
        // wrongly reuse.
        fill("*.*", true);

        counter.reset();
        // Only the mask changes and only the file list is filled. The fill helper is not used
        // here, because it clears the stored names and would make this a new visit.
        session().filterMask = kxtest::wide("*.TXT");
        fillFileList();
        EXPECT_EQ(counter.count(), 1);
        EXPECT_EQ(kxtest::listTexts(frame_->fileList),
                  (Names{"a.txt", "averylongname.txtx", "b.txt", "ro.txt"}));

        // The folder changes between two filter changes: new.txt appears and b.txt goes.
        const std::string added = dir_.path() + "new.txt";
        const HANDLE file = CreateFileA(added.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // The file was opened without sharing, so it could not be deleted at the end of the round
        // while this handle stayed open.
        CloseHandle(file);
        ASSERT_TRUE(DeleteFileA((dir_.path() + "b.txt").c_str()));
        counter.reset();
        // This mask differs from the last one only in case and matches the same names, so any
        // difference in the list can come only from a new search. A reused result would still show
        // b.txt and lack new.txt.
        session().filterMask = kxtest::wide("*.txt");
        fillFileList();
        EXPECT_EQ(counter.count(), 1);
        EXPECT_EQ(kxtest::listTexts(frame_->fileList),
                  (Names{"a.txt", "averylongname.txtx", "new.txt", "ro.txt"}));

        // Put back for the other round.
        ASSERT_TRUE(DeleteFileA(added.c_str()));
        // CREATE_NEW fails if the file already exists, so the assertion also confirms that b.txt
        // was really gone. The file comes back empty, which is enough because only names are
        // compared.
        const HANDLE back = CreateFileA((dir_.path() + "b.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(back, INVALID_HANDLE_VALUE);
        CloseHandle(back);
    }
    // The loop ends with the folder list taken out, so the session gets its window back.
    session().folderList = folderList;
}

}  // namespace
