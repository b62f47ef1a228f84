// A top-level window holding the picker's lists with the picker's own styles and rectangles,
// for white-box tests of the list routines without a running picker. Its window procedure
// hands the owner-draw records to the folder entries' measuring and drawing, as the picker's
// frame does. The window's handles are stored into session(); the destructor clears them.
#pragma once
#include "widetext.h"
#include <windows.h>
#include <string>
#include <string_view>
#include <vector>

namespace kxtest {

// Calls LIBMAIN once for the test program (instance handle and module folder).
void startLibrary();

// Clears the per-picker fields and the text settings, and sets defaultFont and
// fieldBackColour as a picker's start does.
void resetPickerForTest();
// Fills the folder-and-drive list alone from one search of searchMask, on this thread.
void fillFolderListAlone();

enum class NameField { None, Label, Edit };

struct ListFrameOptions {
    bool folderList = true;
    bool multiSelect = false;
    NameField nameField = NameField::None;
    bool preview = false;
};

class ListFrame {
public:
    explicit ListFrame(ListFrameOptions options = {});
    ~ListFrame();
    ListFrame(const ListFrame&) = delete;
    ListFrame& operator=(const ListFrame&) = delete;

    HWND frame = nullptr;
    HWND fileList = nullptr;
    HWND folderList = nullptr;
    HWND nameField = nullptr;
    HWND previewPane = nullptr;

    // Refresh messages (WM_USER, 0, 0) the preview pane has received.
    int previewRefreshes() const;
    // Pumps the thread's pending messages (paints included).
    static void pump();
};

// Every entry's text, as LB_GETTEXT gives it.
std::vector<std::string> listTexts(HWND list);
// Width in pixels of text in font, measured on a screen DC.
int textWidth(HFONT font, std::string_view text);

}  // namespace kxtest
