// Selection tracking: the result path, the path label, the preview refresh and its repaint.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "listframe.h"
#include "lists/selection.h"
#include "preview/preview.h"

using kxtest::ListFrame;
using kxtest::ListFrameOptions;
using kxtest::NameField;

namespace {

// Returns at most 511 characters, since the buffer also holds the ending zero; the paths in these
// tests are far shorter.
std::string windowText(HWND window) {
    char text[512] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<size_t>(length < 0 ? 0 : length));
}

// SetUp makes no window, because each test opens a frame with the controls it needs. A test must
// call open before show or track, both of which rely on that frame.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::resetPickerForTest(); }
    void TearDown() override { frame_.reset(); }

    void open(ListFrameOptions options) { frame_ = std::make_unique<ListFrame>(options); }
    PickerSession& s() { return session(); }

    // A file list showing names, with fileNames behind it, and entry index selected.
    void show(const std::string& fileMask, const std::vector<std::string>& names, int index) {
        s().fileMask = kxtest::wide(fileMask);
        s().fileNames.clear();
        SendMessageA(frame_->fileList, LB_RESETCONTENT, 0, 0);
        for (const auto& name : names) {
            s().fileNames.push_back(kxtest::wide(name));
            SendMessageA(frame_->fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        // Setting the selection by message sends no change notice to the parent, so nothing is
        // tracked until the test calls track itself. An index of -1 removes the selection.
        SendMessageA(frame_->fileList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    void track() { trackSelection(); }
    // Asks only whether the pane has a pending repaint and which area it covers. Passing FALSE
    // avoids erasing the background, and the pending area stays as it is, so asking has no side
    // effect.
    bool paneInvalidated(RECT& update) const {
        return GetUpdateRect(frame_->previewPane, &update, FALSE) != FALSE;
    }

    std::unique_ptr<ListFrame> frame_;
};

TEST_F(SelectionTest, PathGoesIntoTheLabelWithEveryAmpersandDoubled) {
    struct Row {
        const char* name;
        std::string fileMask;
        std::string file;
        std::string path;
        std::string label;
    };
    // The path is the folder part of the mask followed by the file name. The label is a space and
    // the path in lower case, with each ampersand doubled because a static control takes a single
    // one as the mark of an underlined letter. Two ampersands in a row thus become four. In the
    // last row 8E becomes 9E and C9 becomes E9, while 99 has no lower-case form and stays.
    const Row rows[] = {
        {"plain", "C:\\Pics\\*.BMP", "beach.bmp", "C:\\Pics\\beach.bmp", " c:\\pics\\beach.bmp"},
        {"period before ampersand", "C:\\Pics\\*.*", "a.&b", "C:\\Pics\\a.&b", " c:\\pics\\a.&&b"},
        {"ampersand without period", "C:\\R&D\\*.*", "x.txt", "C:\\R&D\\x.txt", " c:\\r&&d\\x.txt"},
        {"two ampersands", "C:\\&&\\*.*", "a", "C:\\&&\\a", " c:\\&&&&\\a"},
        {"high bytes lower-cased by the code page", "C:\\\x8E\xC9\\*.*", "\x99.bmp",
         "C:\\\x8E\xC9\\\x99.bmp", " c:\\\x9E\xE9\\\x99.bmp"},
    };
    ASSERT_EQ(GetACP(), 1252u) << "the high-byte row is lower-cased by the Windows Latin page";
    open({.folderList = false, .nameField = NameField::Label, .preview = true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The counter runs on through all rows, so each row checks the increase and not a total.
        const int refreshes = frame_->previewRefreshes();
        show(row.fileMask, {"first", row.file}, 1);
        // Clears any repaint left from opening the window or from the row before, so that the area
        // found later comes from track.
        ValidateRect(frame_->previewPane, nullptr);
        track();
        EXPECT_EQ(s().fileSelection, 1);
        EXPECT_EQ(kxtest::narrow(s().resultPath), row.path);
        EXPECT_EQ(kxtest::narrow(s().shownPath), row.path);
        EXPECT_EQ(windowText(frame_->nameField), row.label);
        EXPECT_EQ(frame_->previewRefreshes(), refreshes + 1);
        RECT update{};
        RECT client{};
        GetClientRect(frame_->previewPane, &client);
        ASSERT_TRUE(paneInvalidated(update));
        // The whole pane must be repainted, not just a part of it.
        EXPECT_TRUE(EqualRect(&update, &client));
    }
}

TEST_F(SelectionTest, SamePathUpdatesNothingElse) {
    open({.folderList = false, .nameField = NameField::Label, .preview = true});
    show("C:\\A\\*.*", {"x.txt", "y.txt"}, 0);
    track();
    ASSERT_EQ(frame_->previewRefreshes(), 1);
    // Text the picker would never write: if it is still there after the next call, the label was
    // not set again.
    SetWindowTextA(frame_->nameField, "marker");
    // Altering the result path from outside does not count as a new path; the call puts the right
    // value back without touching the label or the preview.
    s().resultPath = kxtest::wide("changed elsewhere");
    ValidateRect(frame_->previewPane, nullptr);

    track();
    EXPECT_EQ(kxtest::narrow(s().resultPath), "C:\\A\\x.txt");  // set again on every call
    EXPECT_EQ(windowText(frame_->nameField), "marker");
    EXPECT_EQ(frame_->previewRefreshes(), 1);
    RECT update{};
    EXPECT_FALSE(paneInvalidated(update));

    // A new folder with the same selected name is a new path.
    s().fileMask = kxtest::wide("C:\\B\\*.*");
    track();
    EXPECT_EQ(windowText(frame_->nameField), " c:\\b\\x.txt");
    EXPECT_EQ(frame_->previewRefreshes(), 2);
}

// With nothing selected the earlier path stays only while the list still shows its file;
// otherwise the path, the label, the preview and the cross are cleared.
TEST_F(SelectionTest, NoSelectionKeepsThePathOnlyWhileItsFileIsListed) {
    open({.folderList = false, .nameField = NameField::Label, .preview = true});
    struct Row {
        const char* name;
        std::string fileMask;
        std::vector<std::string> names;
        bool kept;
    };
    // Only the folder part of the mask counts, so another pattern in the same folder keeps the
    // path. In the last row C:\A\x.txt begins with C:\A\x.tx, so a comparison of beginnings would
    // wrongly keep it; the whole name must match.
    const Row rows[] = {
        {"the list still shows it", "C:\\A\\*.*", {"w.txt", "x.txt"}, true},
        {"the list still shows it under another mask", "C:\\A\\*.TXT", {"x.txt"}, true},
        {"empty list", "C:\\A\\*.*", {}, false},
        {"same name in another folder", "C:\\B\\*.*", {"x.txt"}, false},
        {"other files", "C:\\A\\*.*", {"y.txt", "z.txt"}, false},
        {"a name the path only begins with", "C:\\A\\*.*", {"x.tx"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same tracked file, whatever the row before left behind.
        show("C:\\A\\*.*", {"x.txt"}, 0);
        track();
        ASSERT_EQ(kxtest::narrow(s().resultPath), "C:\\A\\x.txt");
        // Set by hand, so that the check below can tell whether clearing the path also removes the
        // cross.
        s().previewCrossed = -1;
        // Read after the first track, because selecting x.txt again refreshes the preview when the
        // row before had cleared the path.
        const int refreshes = frame_->previewRefreshes();

        show(row.fileMask, row.names, -1);
        track();
        EXPECT_EQ(s().fileSelection, -1);
        const std::string path = row.kept ? "C:\\A\\x.txt" : "";
        EXPECT_EQ(kxtest::narrow(s().resultPath), path);
        EXPECT_EQ(kxtest::narrow(s().shownPath), path);
        // A cleared label still holds the space that begins every label.
        EXPECT_EQ(windowText(frame_->nameField), row.kept ? " c:\\a\\x.txt" : " ");
        // Clearing the path costs one refresh, which empties the preview; a kept path costs none.
        EXPECT_EQ(frame_->previewRefreshes(), refreshes + (row.kept ? 0 : 1));
        EXPECT_EQ(s().previewCrossed != 0, row.kept);

        // A second call finds nothing more to clear.
        track();
        EXPECT_EQ(frame_->previewRefreshes(), refreshes + (row.kept ? 0 : 1));
    }
}

TEST_F(SelectionTest, EntryFieldIsNeverWritten) {
    open({.folderList = false, .nameField = NameField::Edit});
    // With an entry field the text belongs to the user, so tracking updates both stored paths but
    // must leave what was typed.
    SetWindowTextA(frame_->nameField, "typed");
    show("C:\\A\\*.*", {"x.txt"}, 0);
    track();
    EXPECT_EQ(kxtest::narrow(s().resultPath), "C:\\A\\x.txt");
    EXPECT_EQ(kxtest::narrow(s().shownPath), "C:\\A\\x.txt");
    EXPECT_EQ(windowText(frame_->nameField), "typed");
}

TEST_F(SelectionTest, WithoutNameFieldOrPreviewThePathIsStillKept) {
    // Neither a name field nor a preview pane exists here, so tracking must get past both and
    // still store the path.
    open({.folderList = false});
    show("C:\\A\\*.*", {"x.txt", "y.txt"}, 1);
    track();
    EXPECT_EQ(kxtest::narrow(s().resultPath), "C:\\A\\y.txt");
    EXPECT_EQ(kxtest::narrow(s().shownPath), "C:\\A\\y.txt");
}

TEST_F(SelectionTest, EntryWithNoNameBehindItLeavesThePath) {
    open({.folderList = false, .nameField = NameField::Label});
    show("C:\\A\\*.*", {"x.txt", "y.txt"}, 1);
    // A value that tracking could not produce, so that finding it afterwards shows the path was
    // left alone.
    s().resultPath = kxtest::wide("before");
    s().fileNames =
        kxtest::nameList({"", "x.txt"});  // the list has two entries, fileNames one name
    track();
    EXPECT_EQ(s().fileSelection, 1);
    EXPECT_EQ(kxtest::narrow(s().resultPath), "before");
}

TEST_F(SelectionTest, InvalidatePreviewRepaintsOnlyThePane) {
    open({.folderList = false, .preview = true});
    // A second visible window stands for the rest of the screen. InvalidateRect with a null window
    // handle marks all windows for repainting, and this window would reveal such a call.
    const HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Lets the first paint messages of both windows run before their update areas are emptied;
    // otherwise a late one could be mistaken for the effect of the call under test.
    ListFrame::pump();
    ValidateRect(other, nullptr);
    ValidateRect(frame_->previewPane, nullptr);

    invalidatePreview();
    RECT update{};
    EXPECT_TRUE(paneInvalidated(update));
    EXPECT_FALSE(GetUpdateRect(other, &update, FALSE));

    // With no pane nothing anywhere is invalidated.
    s().previewPane = nullptr;
    invalidatePreview();
    EXPECT_FALSE(GetUpdateRect(other, &update, FALSE));
    // The frame does not own this window, so the test has to destroy it.
    DestroyWindow(other);
}

}  // namespace
