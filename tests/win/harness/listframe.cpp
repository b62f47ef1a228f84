#include "listframe.h"

#include <string>

#include "api/settings.h"
#include "core/casetable.h"
#include "core/codepagenames.h"
#include "core/session.h"
#include "lists/folderlist.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"
#include "kx32dl20.h"
#include "platform/outside.h"
#include "window/itemdraw.h"

namespace kxtest {

namespace {

constexpr char kFrameClass[] = "KXLISTSTESTFRAME";
constexpr char kPaneClass[] = "KXLISTSTESTPANE";

// The picker's control styles (file list, folder-and-drive list, name field).
constexpr DWORD kFileListStyle = 0x50311001;
constexpr DWORD kFolderListStyle = 0x50311051;
constexpr DWORD kEditStyle = 0x50010080;
// SS_PATHELLIPSIS lets the label shorten a long path in its middle instead of cutting off the end.
constexpr DWORD kLabelStyle = 0x5000000C | SS_PATHELLIPSIS;

// List boxes send their owner-draw messages to the parent, so the frame has to answer them. A
// record the folder routines turn down goes on to DefWindowProcA.
LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM:
            if (measureFolderItem(lParam)) return 1;
            break;
        case WM_DRAWITEM:
            if (drawFolderItem(lParam)) return 1;
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Counts refreshes in the window's own user data, which starts at zero, so each new pane begins a
// fresh count. A WM_USER with other parameters isn't counted.
LRESULT CALLBACK paneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && wParam == 0 && lParam == 0) {
        SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_USERDATA) + 1);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerClasses() {
    // A static initialiser runs once per process, so later ListFrame objects reuse the classes
    // instead of registering the same names again.
    static const bool registered = [] {
        WNDCLASSEXA frame{};
        frame.cbSize = sizeof frame;
        frame.lpfnWndProc = frameProc;
        frame.hInstance = GetModuleHandleA(nullptr);
        frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        frame.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        frame.lpszClassName = kFrameClass;
        RegisterClassExA(&frame);
        // The pane class is a copy of the frame class; only the procedure and the name differ.
        WNDCLASSEXA pane = frame;
        pane.lpfnWndProc = paneProc;
        pane.lpszClassName = kPaneClass;
        RegisterClassExA(&pane);
        return true;
    }();
    (void)registered;
}

// For a child window the menu argument carries the control id, so style must include WS_CHILD. The
// id is widened to pointer size before the cast.
HWND child(const char* cls, DWORD exStyle, DWORD style, int x, int y, int w, int h, HWND parent,
           int id) {
    return CreateWindowExA(exStyle, cls, "", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

// Both the reset and the ListFrame constructor call this, so either may come first; LIBMAIN still
// runs once.
void startLibrary() {
    static const bool started = [] {
        LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
        return true;
    }();
    (void)started;
}

void fillFolderListAlone() {
    fillFolderListFrom(lists::listFolders(lists::scanFolder(session().searchMask, false),
                                          &activeWideCaseMap(), *codePageNames().upcase));
}

void resetPickerForTest() {
    startLibrary();
    resetPickerSession(nullptr);
    using TextSetting = void (*)(std::string&, std::int32_t);
    const TextSetting textSettings[] = {settings::pickInFile, settings::pickLastFile,
                                        settings::filterChoice, settings::pickFilter,
                                        settings::useFilter};
    for (TextSetting set : textSettings) {
        std::string empty;
        set(empty, 1);
    }
    PickerSession& s = session();
    s.defaultFont = TQDEFAULTFONT();
    s.fieldBackColour = RGB(255, 255, 255);
}

// Sets only the session fields listed below and doesn't reset the others; call
// resetPickerForTest() first when a test needs a clean start.
ListFrame::ListFrame(ListFrameOptions options) {
    startLibrary();
    registerClasses();
    // The wide layout's client size; the frame is a plain popup so client = window.
    frame = CreateWindowExA(WS_EX_TOOLWINDOW, kFrameClass, "lists", WS_POPUP | WS_VISIBLE, 40, 40,
                            463, 246, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    const HFONT font = TQDEFAULTFONT();
    DWORD fileStyle = kFileListStyle | (options.multiSelect ? LBS_MULTIPLESEL : 0);
    // The height grows by the system's scroll bar height: with a 17-pixel bar the list is 181
    // high.
    fileList =
        child("LISTBOX", 0, fileStyle, 12, 26, 180, 164 + GetSystemMetrics(SM_CYHSCROLL), frame, 1);
    TQSETCTLFONT(fileList, font);
    SETLISTBOXITEMHEIGHT(fileList, 16);
    if (options.folderList) {
        folderList = child("LISTBOX", 0, kFolderListStyle, 206, 26, 135, 164, frame, 2);
        TQSETCTLFONT(folderList, font);
    }
    if (options.nameField == NameField::Edit) {
        nameField = child("EDIT", 0, kEditStyle, 207, 215, 244, 15, frame, 4);
    } else if (options.nameField == NameField::Label) {
        nameField = child("STATIC", WS_EX_STATICEDGE, kLabelStyle, 208, 214, 243, 16, frame, 4);
    }
    if (nameField) TQSETCTLFONT(nameField, font);
    if (options.preview) {
        previewPane =
            child(kPaneClass, WS_EX_STATICEDGE, WS_CHILD | WS_VISIBLE, 353, 115, 100, 73, frame, 0);
    }
    // Stored once all controls exist, so messages sent during their creation arrive before the
    // session has these handles. Controls that weren't asked for are stored as null.
    PickerSession& s = session();
    s.frameWindow = frame;
    s.fileList = fileList;
    s.folderList = folderList;
    s.nameField = nameField;
    s.previewPane = previewPane;
    s.hasPreview = options.preview ? -1 : 0;
    // Only an edit field turns entry mode on; a label leaves it 0. This flag and hasPreview use -1
    // for true, while multiSelect uses 1.
    s.nameEntryMode = options.nameField == NameField::Edit ? -1 : 0;
    s.multiSelect = options.multiSelect ? 1 : 0;
    s.defaultFont = font;
    pump();
}

// Must run on the thread that made the window, as DestroyWindow requires. The session's handles
// are cleared first, so nothing handled during destruction finds them there; the child controls go
// with the frame.
ListFrame::~ListFrame() {
    PickerSession& s = session();
    TQDELETEOBJECT(s.itemBackground);
    s.frameWindow = s.fileList = s.folderList = s.nameField = s.previewPane = nullptr;
    s.hasPreview = 0;
    DestroyWindow(frame);
    pump();
}

// A posted refresh is counted only after pump() has dispatched it. Without a pane the result is 0.
int ListFrame::previewRefreshes() const {
    return previewPane ? static_cast<int>(GetWindowLongPtrA(previewPane, GWLP_USERDATA)) : 0;
}

void ListFrame::pump() {
    MSG message;
    // A null window takes messages for all of this thread's windows; the loop ends when none is
    // waiting.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::vector<std::string> listTexts(HWND list) {
    std::vector<std::string> texts;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // If the count comes back as LB_ERR (-1), the loop doesn't run and the result is empty.
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // One extra byte for the terminator LB_GETTEXT writes: "b.txt" has length 5, gets 6 bytes
        // and is cut back to 5. The final size comes from the copy, since LB_GETTEXTLEN may report
        // more than the real length.
        std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
        const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                            reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
        texts.push_back(std::move(text));
    }
    return texts;
}

int textWidth(HFONT font, std::string_view text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    // The old font goes back in before the release, so the caller's font isn't left selected in a
    // screen DC.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

}  // namespace kxtest
