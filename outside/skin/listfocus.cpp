// The focus cue of list boxes: the caret entry framed in the skin's focus colour while the list
// has the keyboard focus. The list's own dotted rectangle is drawn by inverting and is hard to
// see; the frame is painted over it after every message that may have drawn or moved it.
// A list of 100,000 entries is filled one message an entry, so the subclass costs next to
// nothing on the messages it does not look at: its record is found in the window's user data
// (a window property is a server call under Wine), and filling messages are passed straight on
// (the list paints after a fill, and the frame follows that paint).
#include <memory>

#include "handles.h"
#include "skin.h"
#include "skinstate.h"

namespace skin {

namespace {

constexpr char kListFocusProp[] = "KXSkinListFocus";

struct ListFocus {
    WNDPROC oldProc = nullptr;
    RECT framed{};           // where the frame was last painted; empty when none shows
    bool redrawOff = false;  // WM_SETREDRAW FALSE: nothing is drawn until it is back on
};

// Messages after which a list may have painted its entries or moved its caret.
bool mayMoveTheCaret(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_PAINT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_MOUSEWHEEL:
        case WM_TIMER:
        case WM_SIZE:
        case WM_SETREDRAW:
        case LB_SETCURSEL:
        case LB_SETSEL:
        case LB_SETCARETINDEX:
        case LB_SETTOPINDEX:
        case LB_SELECTSTRING:
            return true;
        case WM_MOUSEMOVE:
            return (wParam & MK_LBUTTON) != 0;  // a drag selects as it goes
        default:
            return false;
    }
}

RECT caretRect(HWND list) {
    RECT none{};
    if (GetFocus() != list || !IsWindowVisible(list)) return none;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    const LRESULT caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    RECT item{}, client{};
    if (count <= 0 || caret < 0 || caret >= count ||
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(caret),
                     reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
        !GetClientRect(list, &client)) {
        return none;
    }
    RECT shown{};
    return IntersectRect(&shown, &item, &client) ? item : none;
}

void frameCaret(HWND list, ListFocus& focus) {
    const RECT now = caretRect(list);
    if (!EqualRect(&now, &focus.framed)) {
        // What the list drew by inverting over the old frame is no entry's picture: the entry
        // is painted again, and the frame follows on that paint.
        if (!IsRectEmpty(&focus.framed)) InvalidateRect(list, &focus.framed, TRUE);
        focus.framed = now;
    }
    if (IsRectEmpty(&now)) return;
    kx::WindowDc dc(list, false);
    if (!dc.get()) return;
    RECT client{};
    GetClientRect(list, &client);
    IntersectClipRect(dc.get(), client.left, client.top, client.right, client.bottom);
    const RECT sides[] = {{now.left, now.top, now.right, now.top + 1},
                          {now.left, now.bottom - 1, now.right, now.bottom},
                          {now.left, now.top, now.left + 1, now.bottom},
                          {now.right - 1, now.top, now.right, now.bottom}};
    for (const RECT& side : sides) fillSolid(dc.get(), side, palette::kListFocusRing);
}

LRESULT CALLBACK listFocusProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* focus = reinterpret_cast<ListFocus*>(GetWindowLongPtrA(list, GWLP_USERDATA));
    if (!focus) return DefWindowProcW(list, message, wParam, lParam);
    const WNDPROC old = focus->oldProc;
    // Subclassed through the wide calls, whatever the list: this procedure reads no text, and
    // the list's own gets its messages in the form it takes.
    const auto callOld = [&] { return CallWindowProcW(old, list, message, wParam, lParam); };
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(list, GWLP_USERDATA, 0);
        RemovePropA(list, kListFocusProp);
        delete focus;
        return callOld();
    }
    if (message == WM_SETREDRAW) focus->redrawOff = wParam == FALSE;
    const LRESULT result = callOld();
    if (!focus->redrawOff && mayMoveTheCaret(message, wParam)) frameCaret(list, *focus);
    return result;
}

}  // namespace

}  // namespace skin

void TQSKINLISTFOCUS(HWND list) {
    using namespace skin;
    if (!list || !IsWindow(list) || GetPropA(list, kListFocusProp)) return;
    auto focus = std::make_unique<ListFocus>();
    focus->oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
    // The user data is the application's, and the picker's lists use it for nothing else.
    if (!focus->oldProc || GetWindowLongPtrA(list, GWLP_USERDATA) != 0 ||
        !SetPropA(list, kListFocusProp, focus.get()))
        return;
    SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(focus.get()));
    const auto proc = reinterpret_cast<LONG_PTR>(&listFocusProc);
    SetWindowLongPtrW(list, GWLP_WNDPROC, proc);
    focus.release();
}

TQListAdder::TQListAdder(HWND list) : list_(list) {
    using namespace skin;
    if (GetWindowLongPtrW(list, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&listFocusProc)) return;
    if (const auto* focus = reinterpret_cast<ListFocus*>(GetWindowLongPtrA(list, GWLP_USERDATA)))
        beneath_ = focus->oldProc;
}

LRESULT TQListAdder::add(const wchar_t* text) const {
    const auto param = reinterpret_cast<LPARAM>(text);
    return beneath_ ? CallWindowProcW(beneath_, list_, LB_ADDSTRING, 0, param)
                    : SendMessageW(list_, LB_ADDSTRING, 0, param);
}
