// The left content indent of list boxes and edit controls (property 34). A list box gets it as
// a strip of non-client area in its own background, so its items keep their client
// coordinates; an edit control as its left text margin.
#include "winprop.h"
#include "winpropinternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class Kind { listBox, edit, other };

Kind kindOf(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (lstrcmpiA(name, "ListBox") == 0) return Kind::listBox;
    if (lstrcmpiA(name, "Edit") == 0) return Kind::edit;
    return Kind::other;
}

int indentOf(HWND window) {
    return std::clamp<std::int32_t>(kxWindowProperty(window, kPropItemIndent, 0), 0,
                                    kMaxItemIndent);
}

// The procedures the indented list boxes had, by window. A window property would do, but
// this Wine answers every property lookup with a server call (tens of microseconds), and the
// procedure is looked up for every message the list gets: a list filled with thousands of
// entries spent as much in the lookups as in the fill. The windows are few.
struct Subclassed {
    HWND window;
    WNDPROC old;
};
struct SubclassTable {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<Subclassed> windows;
};
SubclassTable& subclassTable() {
    static SubclassTable table;
    return table;
}

WNDPROC oldProcOf(HWND window) {
    SubclassTable& table = subclassTable();
    AcquireSRWLockShared(&table.lock);
    WNDPROC old = nullptr;
    for (const Subclassed& entry : table.windows) {
        if (entry.window == window) old = entry.old;
    }
    ReleaseSRWLockShared(&table.lock);
    return old;
}

bool rememberOldProc(HWND window, WNDPROC old) {
    SubclassTable& table = subclassTable();
    AcquireSRWLockExclusive(&table.lock);
    bool stored = true;
    try {
        table.windows.push_back({window, old});
    } catch (...) {
        stored = false;
    }
    ReleaseSRWLockExclusive(&table.lock);
    return stored;
}

void forgetOldProc(HWND window) {
    SubclassTable& table = subclassTable();
    AcquireSRWLockExclusive(&table.lock);
    auto& windows = table.windows;
    windows.erase(
        std::remove_if(windows.begin(), windows.end(),
                       [window](const Subclassed& entry) { return entry.window == window; }),
        windows.end());
    ReleaseSRWLockExclusive(&table.lock);
}

// The strip in window coordinates: beside the client area, and beside the horizontal scroll
// bar when there is one (there in the scroll bars' face colour, as the corner box is).
void paintStrip(HWND window, int indent) {
    RECT windowRect, client;
    if (!GetWindowRect(window, &windowRect) || !GetClientRect(window, &client)) return;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    int left = origin.x - windowRect.left;
    int top = origin.y - windowRect.top;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    // The client origin already lies right of the indent, so the strip reaches back from it. With
    // a 2 pixel border and an indent of 6, the client starts at 8 and the strip covers 2 to 8.
    RECT strip = {left - indent, top, left, top + client.bottom};
    // The parent is asked for the list's background brush just as the list itself asks, so strip
    // and items match; a null answer falls back to the window colour.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(window), WM_CTLCOLORLISTBOX,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window)));
    FillRect(dc, &strip, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    if (GetWindowLongA(window, GWL_STYLE) & WS_HSCROLL) {
        RECT corner = {strip.left, strip.bottom, strip.right,
                       strip.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(window, dc);
}

LRESULT CALLBACK indentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    WNDPROC old = oldProcOf(window);
    if (!old) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_NCCALCSIZE: {
            LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
            RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : *reinterpret_cast<RECT*>(lParam);
            client.left = std::min(client.left + indentOf(window), client.right);
            return result;
        }
        case WM_NCPAINT: {
            LRESULT result = CallWindowProcW(old, window, message, wParam, lParam);
            if (int indent = indentOf(window)) paintStrip(window, indent);
            return result;
        }
        case WM_NCDESTROY: {
            forgetOldProc(window);
            return CallWindowProcW(old, window, message, wParam, lParam);
        }
        default:
            return CallWindowProcW(old, window, message, wParam, lParam);
    }
}

void reframe(HWND window) {
    // SWP_FRAMECHANGED forces a new WM_NCCALCSIZE although size and position stay the same.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace winprop {

void applyIndent(HWND window, std::int32_t pixels) {
    switch (kindOf(window)) {
        case Kind::edit:
            SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(pixels, 0));
            InvalidateRect(window, nullptr, TRUE);
            break;
        case Kind::listBox:
            if (!oldProcOf(window)) {
                auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
                if (!old || !rememberOldProc(window, old)) return;
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&indentProc));
            }
            reframe(window);
            break;
        case Kind::other:
            break;
    }
}

}  // namespace winprop
