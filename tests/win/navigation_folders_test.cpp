// Folder navigation on real folders: parent entry, sub-folders, drives, the drive root, no
// selection and folders that vanished; both lists and the selection refilled after each move.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "listframe.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"
#include "lists/folderlist.h"
#include "lists/selection.h"
#include "window/navigation.h"

using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
        // A name ending in a backslash makes an empty folder, so "Sub Dir" gives the case of a
        // folder without files.
        tree_ = kxtest::makeFolder("nav", {"DATA\\IMG\\raw\\r1.txt", "DATA\\IMG\\a.bmp",
                                           "DATA\\d.txt", "DATA\\IMG\\Sub Dir\\"});
    }
    void TearDown() override { frame_.reset(); }

    PickerSession& s() { return session(); }
    // Opens the picker state on folder (relative to the tree), as KXPICKF leaves it.
    void start(const std::string& searchMask, const std::string& current) {
        s().searchMask = kxtest::wide(searchMask);
        s().currentFolderName = kxtest::wide(current);
        s().filterMask = kxtest::wide("*.*");
        kxtest::fillFolderListAlone();
        fillFileList();
        trackSelection();
    }
    // Selects the folder entry with that text (display name) and navigates.
    void open(const std::string& displayName) {
        const Names texts = kxtest::listTexts(frame_->folderList);
        for (size_t i = static_cast<size_t>(s().driveCount); i < texts.size(); ++i) {
            if (texts[i].substr(0, texts[i].size() - 2) == displayName) {
                SendMessageA(frame_->folderList, LB_SETCURSEL, i, 0);
                navigateFolder();
                return;
            }
        }
        ADD_FAILURE() << "no folder entry " << displayName;
    }
    Names files() const { return kxtest::listTexts(frame_->fileList); }
    std::string root() const { return tree_.path(); }

    std::unique_ptr<kxtest::ListFrame> frame_;
    TempFolder tree_;
};

TEST_F(NavigationTest, MovesAndRefillsBothLists) {
    struct Row {
        const char* name;
        std::string open;  // display name of the entry
        std::string searchMask;
        std::string current;
        Names files;
    };
    const Row rows[] = {
        {"parent entry", "IMG", root() + "DATA\\*.*", "DATA", {"d.txt"}},
        {"sub-folder", "raw", root() + "DATA\\IMG\\raw\\*.*", "RAW", {"r1.txt"}},
        {"sub-folder with a space", "sub dir", root() + "DATA\\IMG\\sub dir\\*.*", "SUB DIR", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start(root() + "DATA\\IMG\\*.*", "IMG");
        s().previewCrossed = -1;
        open(row.open);
        EXPECT_EQ(kxtest::narrow(s().searchMask), row.searchMask);
        EXPECT_EQ(kxtest::narrow(s().currentFolderName), row.current);
        EXPECT_EQ(s().previewCrossed, 0);
        EXPECT_EQ(files(), row.files);
        // The refill ran the selection tracking: fileSelection is the file list's again.
        if (row.files.empty()) {
            EXPECT_EQ(s().fileSelection, -1);
        } else {
            EXPECT_EQ(s().fileSelection, 0);
            EXPECT_EQ(kxtest::narrow(s().resultPath),
                      row.searchMask.substr(0, row.searchMask.size() - 3) + row.files.front());
        }
        // The folder list shows the new folder, its parent entry first.
        const Names folders = kxtest::listTexts(frame_->folderList);
        ASSERT_GT(folders.size(), static_cast<size_t>(s().driveCount));
        EXPECT_EQ(folders[static_cast<size_t>(s().driveCount)],
                  row.current + "|" + std::string(1, '\x0A'));
    }
}

TEST_F(NavigationTest, UpFromAFirstLevelFolderReachesTheDriveRoot) {
    start("C:\\windows\\*.*", "windows");
    open("WINDOWS");
    EXPECT_EQ(kxtest::narrow(s().searchMask), "C:\\*.*");
    EXPECT_EQ(kxtest::narrow(s().currentFolderName), "C:");
}

TEST_F(NavigationTest, DriveEntryKeepsTheLetterCaseAndTheFolderName) {
    start(root() + "DATA\\IMG\\*.*", "IMG");
    ASSERT_GT(s().driveCount, 0);
    const std::string drives = s().driveLetters;
    for (int i = 0; i < static_cast<int>(drives.size()); ++i) {
        SCOPED_TRACE(std::string(1, drives[static_cast<size_t>(i)]));
        start(root() + "DATA\\IMG\\*.*", "IMG");
        SendMessageA(frame_->folderList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        navigateFolder();
        EXPECT_EQ(kxtest::narrow(s().searchMask),
                  std::string(1, drives[static_cast<size_t>(i)]) + ":\\*.*");
        EXPECT_EQ(kxtest::narrow(s().currentFolderName), "IMG");
    }
}

// A parent entry while the mask names a drive root: no change of mask and no refill.
TEST_F(NavigationTest, ParentEntryAtADriveRootChangesNothing) {
    s().searchMask = kxtest::wide("C:\\*.*");
    s().currentFolderName = kxtest::wide("C:");
    s().driveCount = 1;
    s().driveLetters = "c";
    s().folderNames = kxtest::nameList({"", ".x"});
    for (const char* text : {"C|\x08", "C:|\x0A"})
        SendMessageA(frame_->folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(frame_->fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("untouched"));
    SendMessageA(frame_->fileList, LB_SETCURSEL, 0, 0);
    s().fileSelection = 0;
    SendMessageA(frame_->folderList, LB_SETCURSEL, 1, 0);

    navigateFolder();
    EXPECT_EQ(kxtest::narrow(s().searchMask), "C:\\*.*");
    EXPECT_EQ(kxtest::narrow(s().currentFolderName), ".x");
    EXPECT_EQ(s().fileSelection, 0) << "the file list's selection, not the folder entry's number";
    EXPECT_EQ(kxtest::listTexts(frame_->folderList), (Names{"C|\x08", "C:|\x0A"}));
    EXPECT_EQ(files(), Names{"untouched"});
}

TEST_F(NavigationTest, NoSelectedEntryDoesNothing) {
    start(root() + "DATA\\IMG\\*.*", "IMG");
    SendMessageA(frame_->folderList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const std::string mask = kxtest::narrow(s().searchMask);
    const int selection = s().fileSelection;
    s().previewCrossed = -1;
    SendMessageA(frame_->fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("untouched"));

    navigateFolder();
    EXPECT_EQ(kxtest::narrow(s().searchMask), mask);
    EXPECT_EQ(kxtest::narrow(s().currentFolderName), "IMG");
    EXPECT_EQ(s().fileSelection, selection);
    EXPECT_EQ(s().previewCrossed, -1);
    EXPECT_EQ(files().back(), "untouched");
}

TEST_F(NavigationTest, EmptyDriveStringWithNoSelectionReadsNothing) {
    s().searchMask = kxtest::wide(root() + "*.*");
    s().driveLetters.clear();
    s().driveCount = 0;
    s().folderNames = kxtest::nameList({""});
    navigateFolder();
    EXPECT_EQ(kxtest::narrow(s().searchMask), root() + "*.*");
}

TEST_F(NavigationTest, VanishedFolderGivesEmptyListsAndTheNewMask) {
    start(root() + "DATA\\IMG\\*.*", "IMG");
    const std::string raw = root() + "DATA\\IMG\\raw";
    DeleteFileA((raw + "\\r1.txt").c_str());
    ASSERT_TRUE(RemoveDirectoryA(raw.c_str()));

    open("raw");
    EXPECT_EQ(kxtest::narrow(s().searchMask), raw + "\\*.*");
    EXPECT_EQ(files(), Names{});
    EXPECT_EQ(SendMessageA(frame_->folderList, LB_GETCOUNT, 0, 0), s().driveCount);
}

}  // namespace
