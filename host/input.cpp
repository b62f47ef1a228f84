/*
 * Fakes keyboard and mouse input by posting messages, so nothing happens until the target's
 * message loop fetches them. Shift is the exception: it is written straight into the calling
 * thread's key state.
 */
#include "input.h"

namespace kxinput {

void postKey(HWND target, UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    // The two top bits mark a release: the key was down and is now going up.
    PostMessageA(target, WM_KEYUP, key, scan | 1 | 0xC0000000);
}

void setShift(bool down) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    state[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

bool clickEntry(HWND list, int entry, bool twice) {
    if (!list) return false;
    if (entry < 0) entry = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected; the first entry then stands in.
    if (entry < 0) entry = 0;
    RECT item{};
    if (SendMessageA(list, LB_GETITEMRECT, entry, reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
        return false;
    }
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    if (twice) {
        PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return true;
}

}  // namespace kxinput
