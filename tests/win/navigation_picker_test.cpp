// The lists inside a running picker on fixture folders: the first fill, Enter and double-click
// on the folder-and-drive list, the initial-name prefix, and the path label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "platform/outside.h"
#include "scripted.h"

using kxtest::PickerScript;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

PickRequest request(const std::string& startSpec) {
    PickRequest r;
    r.startSpec = kxtest::wide(startSpec);
    r.title = kxtest::wide("Pick");
    r.filterList = kxtest::wide("All|*.*|Text|*.TXT");
    r.buttonCaptions = kxtest::wide("Cancel|Open");
    r.fileLabel = kxtest::wide("Files");
    r.folderLabel = kxtest::wide("Folders");
    r.filterLabel = kxtest::wide("Filter");
    return r;
}

// Compares the whole text, bar and marker character included, and gives the zero-based position of
// the first match, or -1 if there is none.
int entryIndex(HWND list, const std::string& text) {
    const int count = kxtest::listCount(list);
    for (int i = 0; i < count; ++i)
        if (kxtest::listText(list, i) == text) return i;
    return -1;
}

class PickerListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        // The names are in mixed case and out of order, so the fill has to lower-case and sort
        // them: "A.TXT" is expected first, as "a.txt".
        tree_ = kxtest::makeFolder("pick", {"PICS\\b.txt", "PICS\\A.TXT", "PICS\\c.txt",
                                            "PICS\\old\\o.txt", "PICS\\New\\"});
        pics_ = tree_.path() + "PICS\\";
    }
    TempFolder tree_;
    std::string pics_;
};

TEST_F(PickerListsTest, FirstFillShowsBothListsAndSelectsTheFirstFile) {
    Names files, folders;
    HWND focus = nullptr;
    int folderSelection = -2;
    PickerScript script;
    script
        .then([&] {
            files = kxtest::listTexts(kxtest::fileList());
            folders = kxtest::listTexts(kxtest::folderList());
            focus = GetFocus();
            folderSelection =
                static_cast<int>(SendMessageA(kxtest::folderList(), LB_GETCURSEL, 0, 0));
        })
        .click(2);
    const kxtest::Picked result = kxtest::runPicker(request(pics_ + "*.*"), "", script);
    EXPECT_EQ(files, (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(focus, session().fileList);
    const int drives = session().driveCount;
    ASSERT_EQ(static_cast<int>(folders.size()), drives + 3);
    EXPECT_EQ(Names(folders.begin() + drives, folders.end()),
              (Names{"PICS|\x0A", "new|\x0B", "old|\x0B"}));
    EXPECT_EQ(folderSelection, drives);
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.chosenPath, pics_ + "a.txt");
}

TEST_F(PickerListsTest, EnterAndDoubleClickOnTheFolderListNavigate) {
    std::string maskInOld, maskAfterUp;
    Names filesInOld, filesAfterUp;
    PickerScript script;
    script
        .then([] {
            const HWND folders = kxtest::folderList();
            SetFocus(folders);
            SendMessageA(folders, LB_SETCURSEL, entryIndex(folders, "old|\x0B"), 0);
        })
        .key(VK_RETURN)
        .then([&] {
            maskInOld = kxtest::narrow(session().searchMask);
            filesInOld = kxtest::listTexts(kxtest::fileList());
        })
        .doubleClickEntry(kxtest::folderList, -1)  // the parent entry, selected by the refill
        .then([&] {
            maskAfterUp = kxtest::narrow(session().searchMask);
            filesAfterUp = kxtest::listTexts(kxtest::fileList());
        })
        .click(1);
    kxtest::runPicker(request(pics_ + "*.*"), "", script);
    EXPECT_EQ(maskInOld, pics_ + "old\\*.*");
    EXPECT_EQ(filesInOld, Names{"o.txt"});
    EXPECT_EQ(maskAfterUp, pics_ + "*.*");
    EXPECT_EQ(filesAfterUp, (Names{"a.txt", "b.txt", "c.txt"}));
}

// The process's working directory for the length of a test.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& folder) {
        // The old folder has to be read before the change, or there would be nothing to go back
        // to.
        GetCurrentDirectoryA(MAX_PATH, before_);
        ok_ = SetCurrentDirectoryA(folder.c_str()) != 0;
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT.
    ~WorkingDirectory() { SetCurrentDirectoryA(before_); }
    // A copy would restore the folder a second time, at the end of its own life.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    bool ok() const { return ok_; }

private:
    char before_[MAX_PATH] = {};
    bool ok_ = false;
};

// A start spec without a backslash lists the working directory; its parent entry has no folder
// above it to go to, so opening it changes nothing, and the file list's selection stays the one
// that Enter in the file list and the accept take.
TEST_F(PickerListsTest, ParentEntryWithNoFolderAboveKeepsTheFileSelection) {
    const TempFolder here = kxtest::makeFolder(
        "here", {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt", "h.txt"});
    const WorkingDirectory inside(here.path());
    ASSERT_TRUE(inside.ok());
    PickRequest r = request("*.*");
    r.nameLabel = kxtest::wide("Name");
    r.nameMode = 1;
    std::string copied;
    PickerScript script;
    script
        .then([] {
            const auto& s = session();
            int parent = -1;
            for (std::size_t i = 1; i < s.folderNames.size(); ++i)
                if (s.folderNames[i].front() == '.')
                    parent = s.driveCount + static_cast<int>(i) - 1;
            ASSERT_GE(parent, 0) << "no parent entry";
            SetFocus(s.folderList);
            SendMessageA(s.folderList, LB_SETCURSEL, static_cast<WPARAM>(parent), 0);
        })
        .key(VK_RETURN)
        .then([] {
            const auto& s = session();
            EXPECT_EQ(kxtest::narrow(s.searchMask), "*.*");
            EXPECT_EQ(SendMessageA(s.fileList, LB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(s.fileSelection, 0);
            SetFocus(s.fileList);
        })
        .key(VK_RETURN)
        .then([&] { copied = TQGETCTLTEXT(session().nameField); })
        .click(2);
    const kxtest::Picked result = kxtest::runPicker(r, "", script);
    EXPECT_EQ(copied, "a.txt");
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.nameText, "a.txt");
    EXPECT_EQ(result.chosenPath, "a.txt");
    EXPECT_NE(GetFileAttributesA((here.path() + result.chosenPath).c_str()),
              INVALID_FILE_ATTRIBUTES);
}

TEST_F(PickerListsTest, PrefixSelectsItsFileAndTheLabelShowsThePathExactly) {
    tree_.add("R&D\\x.txt");
    tree_.add("R&D\\y.txt");
    const std::string folder = tree_.path() + "R&D\\";
    PickRequest r = request(folder + "*.*");
    r.nameLabel = kxtest::wide("Name");
    std::string label;
    int selected = -1;
    PickerScript script;
    script
        .then([&] {
            selected = static_cast<int>(SendMessageA(kxtest::fileList(), LB_GETCURSEL, 0, 0));
            char text[512] = {};
            GetWindowTextA(session().nameField, text, sizeof text);
            label = text;
        })
        .click(2);
    const kxtest::Picked result = kxtest::runPicker(r, folder + "y.txt|initial", script);
    EXPECT_EQ(selected, 1);
    std::string expected = " ";
    for (const char c : folder + "y.txt") {
        expected += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (c == '&') expected += '&';
    }
    EXPECT_EQ(label, expected);
    EXPECT_EQ(result.chosenPath, folder + "y.txt");
}

}  // namespace
