// The per-picker reset of PickerSession and the fixed-buffer copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/session.h"
#include "widetext.h"

namespace {

// Distinct, non-null numbers for comparison, not real windows: fakeWindow(4) is 0x1004. INT_PTR
// widens the number to pointer size before the cast.
HWND fakeWindow(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

// Every field holds a value no reset establishes, as after a picker that used everything.
void fillEveryField(PickerSession& s) {
    // A field added to PickerSession needs a line here with a value unlike its reset value, and a
    // check in one of the two reset tests; otherwise its handling goes untested.
    s.instanceHandle = reinterpret_cast<HINSTANCE>(0x400000);
    std::strcpy(s.moduleFolder, "C:\\APPS\\HOST\\");
    // Filled by position. Several neighbours have the same type, so a changed order in the struct
    // could still compile; KeptFieldsStay checks each of the seven by name.
    s.settings = {"IDX", "LAST", "*.TXT", ".BAK|", ".GIF|", -1, -1};
    s.ownerWindow = fakeWindow(1);
    s.captionText = kxtest::wide("caption");
    s.nameEntryMode = -1;
    s.nameMode = 2;
    s.hasPreview = -1;
    s.resultPrefix = kxtest::wide("PRE");
    s.hasResultPrefix = -1;
    s.notIconise = -1;
    s.multiSelect = 1;
    s.frameWindow = fakeWindow(2);
    s.frameBitmap = fakeWindow(3);
    s.fileList = fakeWindow(4);
    s.folderList = fakeWindow(5);
    s.filterCombo = fakeWindow(6);
    s.nameField = fakeWindow(7);
    s.previewPane = fakeWindow(8);
    s.fileListId = 1;
    s.folderListId = 2;
    s.filterComboId = 3;
    s.buttonIdBase = 4;
    // Entry 0 is a blank in these lists and the used entries start at 1, which is why tabCount is
    // 2 for three elements.
    s.buttonIds = {0, 5, 6};
    s.buttonHandles = {nullptr, fakeWindow(9), fakeWindow(10)};
    s.TabOrderList = {nullptr, fakeWindow(4), fakeWindow(9)};
    s.tabCount = 2;
    s.defaultFont = reinterpret_cast<HFONT>(fakeWindow(11));
    s.fieldBackColour = RGB(1, 2, 3);
    s.itemBackground = reinterpret_cast<HBITMAP>(fakeWindow(12));
    s.currentFolderName = kxtest::wide("PICS");
    s.searchMask = kxtest::wide("C:\\PICS\\*.*");
    s.filterMask = kxtest::wide("*.GIF");
    s.fileMask = kxtest::wide("A");
    s.driveLetters = "CZ";
    s.driveCount = 2;
    s.folderNames = kxtest::nameList({"", "SUB"});
    s.fileNames = kxtest::nameList({"", "A.GIF"});
    s.fileExtensions = kxtest::nameList({"", ".GIF"});
    s.listedIndexFile = kxtest::wide("C:\\LISTS\\CLIENTS.KXI");
    s.filterMasks = {L"", L"*.GIF"};
    s.filterSelection = 1;
    s.appliedFilter = 1;
    // Zero is a used value here, since the reset gives -1.
    s.fileSelection = 0;
    s.hiddenExtension = kxtest::wide(".GIF");
    s.shownPath = kxtest::wide("C:\\PICS\\A.GIF");
    s.previewCrossed = -1;
    s.shownCrossed = -1;
    s.pickerClosing = true;
    s.pressedButton = 3;
    s.resultPath = kxtest::wide("C:\\PICS\\A.GIF");
    s.nameText = kxtest::wide("name");
    s.marqueePos = 7;
    s.marqueeLength = 8;
    s.captionWidthLimit = 9;
    s.captionActive = -1;
    s.previewClient = {1, 2, 3, 4};
    std::strcpy(s.zBuffer, "MURDLG");
    s.scratchRect = {5, 6, 7, 8};
}

// resetPickerSession takes no session and works on the shared one, so the test must fill that same
// object through a reference. The fake handles the reset keeps, such as previewPane, are still in
// it when the test ends.
TEST(PickerSessionReset, PerPickerFieldsStartAgain) {
    PickerSession& s = session();
    fillEveryField(s);
    resetPickerSession(fakeWindow(99));

    // 99 differs from the 1 filled in, so this tells the new owner from a leftover one.
    EXPECT_EQ(s.ownerWindow, fakeWindow(99));
    EXPECT_EQ(kxtest::narrow(s.captionText), "");
    EXPECT_EQ(s.nameEntryMode, 0);
    EXPECT_EQ(s.nameMode, 0);
    EXPECT_EQ(s.hasPreview, 0);
    EXPECT_EQ(kxtest::narrow(s.resultPrefix), "");
    EXPECT_EQ(s.hasResultPrefix, 0);
    EXPECT_EQ(s.notIconise, 0);
    EXPECT_EQ(s.multiSelect, 0);
    EXPECT_EQ(s.frameWindow, nullptr);
    EXPECT_EQ(s.frameBitmap, nullptr);
    EXPECT_EQ(s.fileList, nullptr);
    EXPECT_EQ(s.folderList, nullptr);
    EXPECT_EQ(s.filterCombo, nullptr);
    EXPECT_EQ(s.nameField, nullptr);
    EXPECT_EQ(s.fileListId, 0);
    EXPECT_EQ(s.folderListId, 0);
    EXPECT_EQ(s.filterComboId, 0);
    EXPECT_EQ(s.buttonIdBase, 0);
    EXPECT_TRUE(s.buttonIds.empty());
    EXPECT_TRUE(s.buttonHandles.empty());
    // The count alone is checked, because the list behind it keeps its old handles; KeptFieldsStay
    // holds that half of the rule.
    EXPECT_EQ(s.tabCount, 0);
    EXPECT_EQ(s.defaultFont, nullptr);
    // White, not zero: a reset that merely cleared the memory would give black.
    EXPECT_EQ(s.fieldBackColour, RGB(255, 255, 255));
    EXPECT_EQ(kxtest::narrow(s.currentFolderName), "");
    EXPECT_EQ(kxtest::narrow(s.searchMask), "");
    EXPECT_EQ(kxtest::narrow(s.filterMask), "");
    EXPECT_EQ(kxtest::narrow(s.fileMask), "");
    EXPECT_EQ(s.driveLetters, "");
    EXPECT_EQ(s.driveCount, 0);
    // Either no entries or just the blank entry 0 counts as an empty list.
    EXPECT_TRUE((s.folderNames.size() <= 1));
    EXPECT_TRUE((s.fileNames.size() <= 1));
    EXPECT_TRUE((s.fileExtensions.size() <= 1));
    EXPECT_EQ(kxtest::narrow(s.listedIndexFile), "") << "a new picker's list holds no keys yet";
    EXPECT_TRUE(s.filterMasks.empty());
    EXPECT_EQ(s.filterSelection, 0);
    EXPECT_EQ(s.appliedFilter, 0);
    // No file selected is -1, as 0 is a valid list position.
    EXPECT_EQ(s.fileSelection, -1);
    EXPECT_EQ(kxtest::narrow(s.hiddenExtension), "");
    EXPECT_EQ(kxtest::narrow(s.shownPath), "");
    EXPECT_EQ(s.previewCrossed, 0);
    EXPECT_EQ(s.shownCrossed, 0);
    EXPECT_FALSE(s.pickerClosing);
    EXPECT_EQ(s.pressedButton, 0);
    EXPECT_EQ(kxtest::narrow(s.resultPath), "");
    EXPECT_EQ(kxtest::narrow(s.nameText), "");
    EXPECT_EQ(s.marqueePos, 0);
    EXPECT_EQ(s.marqueeLength, 0);
    EXPECT_EQ(s.captionWidthLimit, 0);
}

// The other half of the contract: these fields outlive a picker, so a reset that replaced the
// whole object with a new one would fail here.
TEST(PickerSessionReset, KeptFieldsStay) {
    PickerSession& s = session();
    // Filled again, so that the test does not depend on which test ran before it.
    fillEveryField(s);
    resetPickerSession(nullptr);

    EXPECT_EQ(s.ownerWindow, nullptr) << "a missing owner is kept as 0";
    EXPECT_EQ(s.instanceHandle, reinterpret_cast<HINSTANCE>(0x400000));
    EXPECT_STREQ(s.moduleFolder, "C:\\APPS\\HOST\\");
    EXPECT_EQ(s.settings.indexFile, "IDX");
    EXPECT_EQ(s.settings.lastIndexFile, "LAST");
    EXPECT_EQ(s.settings.filterChoice, "*.TXT");
    EXPECT_EQ(s.settings.excludedExtensions, ".BAK|");
    EXPECT_EQ(s.settings.includedExtensions, ".GIF|");
    EXPECT_EQ(s.settings.multiSelectPending, -1);
    EXPECT_EQ(s.settings.notIconisePending, -1);
    // The one window handle of the filled set, apart from those in the tab list, that the reset
    // leaves alone.
    EXPECT_EQ(s.previewPane, fakeWindow(8));
    const std::vector<HWND> tabs = {nullptr, fakeWindow(4), fakeWindow(9)};
    // The old handles stay in the list after a reset, so code that walks it must go by tabCount
    // and not by the list's size.
    EXPECT_EQ(s.TabOrderList, tabs) << "only tabCount starts again";
    EXPECT_EQ(s.itemBackground, reinterpret_cast<HBITMAP>(fakeWindow(12)));
    EXPECT_EQ(s.captionActive, -1);
    // One side stands for each rectangle: right is the third value filled in, and bottom below is
    // the fourth.
    EXPECT_EQ(s.previewClient.right, 3);
    EXPECT_STREQ(s.zBuffer, "MURDLG");
    EXPECT_EQ(s.scratchRect.bottom, 8);
}

// The copy is all or nothing: a text that fits with its terminator is copied and gives true, and a
// longer one leaves an empty string and gives false.
TEST(CopyToFixed, WholeTextsOnly) {
    struct Row {
        const char* label;
        std::string text;
        bool fits;
    };
    // The size passed is 16, so the limit lies between the third and fourth rows: 15 characters
    // and a terminator make 16, while 16 characters would need 17.
    const Row rows[] = {
        {"empty", "", true},
        {"short", "MURDLG", true},
        {"room for the terminator", std::string(15, 'a'), true},
        {"no room for the terminator", std::string(16, 'b'), false},
        {"far too long", std::string(1000, 'c'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        char buffer[17];
        // Filled with a visible letter, so that an empty result must come from a terminator the
        // call wrote and not from zeros already there.
        std::memset(buffer, 'x', sizeof buffer);
        buffer[16] = '#';  // past the size given: must never be written
        EXPECT_EQ(copyToFixed(buffer, 16, row.text), row.fits);
        EXPECT_EQ(std::string(buffer), row.fits ? row.text : "")
            << "a cut text would name something else";
        EXPECT_EQ(buffer[16], '#');
    }
    // A null buffer is refused with false, even for a text that would fit.
    EXPECT_FALSE(copyToFixed(nullptr, 16, "a"));
    char one[1] = {'x'};
    // With size 0 there is no room even for the terminator, so the empty text fails as well and
    // the byte stays untouched.
    EXPECT_FALSE(copyToFixed(one, 0, ""));
    EXPECT_EQ(one[0], 'x');
    // Size 1 is the smallest that works: it holds the terminator of an empty text and nothing
    // more.
    EXPECT_TRUE(copyToFixed(one, 1, ""));
    EXPECT_EQ(one[0], '\0');
}

}  // namespace
