#include "window/nametips.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/dpi.h"
#include "core/session.h"
#include "filerules.h"
#include "handles.h"
#include "platform/outside.h"

namespace {

constexpr UINT_PTR kToolId = 1;  // one tool per list
constexpr int kNoEntry = -1;
constexpr int kFolderNameX = 34;  // where the folder entries' names start (96 dpi)
// A standard list box draws its entries' text one pixel right of the entry's left edge.
constexpr int kListTextIndent = 1;

// The entry of the list the pointer is over, so the tip changes only with the entry.
std::int32_t* watchedEntry(HWND list) {
    auto& s = session();
    if (!list) return nullptr;
    if (list == s.fileList) return &s.fileTipEntry;
    if (list == s.folderList) return &s.folderTipEntry;
    return nullptr;
}

TTTOOLINFOW toolOf(HWND list) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    tool.hwnd = list;
    tool.uId = kToolId;
    return tool;
}

int textWidth(HWND list, const std::wstring& text) {
    TQTextMeasure measure(list, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    return measure.width(text);
}

// The entry's name when the list does not show it whole, else "". The folder list draws its
// names at a fixed place; the file list draws them scrolled with its entries.
std::wstring cutName(HWND list, int entry, const RECT& item) {
    const auto& s = session();
    std::wstring name;
    int left = 0;
    if (list == s.folderList) {
        name = kx::parseFolderItemText(GETTEXTLISTBOXW(list, entry)).name;
        left = frameScaled(kFolderNameX);
    } else {
        name = GETTEXTLISTBOXW(list, entry);
        left = item.left + kListTextIndent;
    }
    if (name.empty()) return {};
    RECT client{};
    GetClientRect(list, &client);
    const bool whole = left >= 0 && left + textWidth(list, name) <= client.right;
    return whole ? std::wstring() : name;
}

void setTip(HWND list, const RECT& area, const std::wstring& text) {
    HWND tips = session().nameTips;
    TTTOOLINFOW tool = toolOf(list);
    tool.rect = area;
    SendMessageW(tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    std::wstring copy = text;  // the control copies the text it is given
    tool.lpszText = copy.data();
    SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) SendMessageA(tips, TTM_POP, 0, 0);
}

// The tool covers the entry under the pointer while its name is cut, and nothing otherwise.
void followPointer(HWND list, LPARAM at) {
    std::int32_t* watched = watchedEntry(list);
    if (!watched) return;
    const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, at);
    const bool outside = HIWORD(hit) != 0;
    const int entry = outside ? kNoEntry : static_cast<int>(LOWORD(hit));
    if (entry == *watched) return;
    *watched = entry;
    RECT item{};
    if (entry == kNoEntry || SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(entry),
                                          reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
        setTip(list, RECT{}, std::wstring());
        return;
    }
    const std::wstring name = cutName(list, entry, item);
    RECT client{};
    GetClientRect(list, &client);
    RECT area{};
    IntersectRect(&area, &item, &client);
    setTip(list, name.empty() ? RECT{} : area, name);
}

// Scrolling moves other entries under a resting pointer: the tip is taken down and made again
// at the next move.
void forgetEntry(HWND list) {
    if (std::int32_t* watched = watchedEntry(list); watched && *watched != kNoEntry) {
        *watched = kNoEntry;
        setTip(list, RECT{}, std::wstring());
    }
}

void watch(HWND list) {
    auto& s = session();
    if (!list || !s.nameTips) return;
    TTTOOLINFOW tool = toolOf(list);
    tool.lpszText = const_cast<wchar_t*>(L"");
    if (!SendMessageW(s.nameTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return;
    if (std::int32_t* watched = watchedEntry(list)) *watched = kNoEntry;
}

// Made when the pointer first moves over a list: a window costs milliseconds to make, and a
// picker used from the keyboard never needs it.
void createNameTips() {
    auto& s = session();
    s.nameTips = nullptr;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    s.nameTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, s.frameWindow,
                                 nullptr, s.instanceHandle, nullptr);
    if (!s.nameTips) return;
    SendMessageA(s.nameTips, WM_SETFONT, reinterpret_cast<WPARAM>(s.defaultFont), FALSE);
    watch(s.fileList);
    watch(s.folderList);
}

}  // namespace

void rescaleNameTips() {
    const auto& s = session();
    if (s.nameTips)
        SendMessageA(s.nameTips, WM_SETFONT, reinterpret_cast<WPARAM>(s.defaultFont), FALSE);
}

void relayToNameTips(const MSG& message) {
    auto& s = session();
    if (!message.hwnd || (message.hwnd != s.fileList && message.hwnd != s.folderList)) return;
    if (!s.nameTips) {
        if (message.message != WM_MOUSEMOVE || !s.frameWindow) return;
        createNameTips();
        if (!s.nameTips) return;
    }
    switch (message.message) {
        case WM_MOUSEMOVE:
            followPointer(message.hwnd, message.lParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            break;
        case WM_MOUSEWHEEL:
        case WM_KEYDOWN:
        case WM_NCLBUTTONDOWN:
            forgetEntry(message.hwnd);
            return;
        default:
            return;
    }
    MSG relayed = message;
    SendMessageA(s.nameTips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}
