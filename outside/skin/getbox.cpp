// The skin's first look at a window's message.
#include "skin.h"
#include "skinstate.h"

LRESULT TQGETBOX(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace skin;
    switch (message) {
        case WM_ERASEBKGND:
            return eraseFromMemBitmap(window, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORSTATIC:
            return labelColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        case WM_DRAWITEM:
            return lParam ? drawSkinButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : 0;
        case WM_NCDESTROY:
            // A window going away takes its memory bitmap along; the owner's procedure still
            // sees the message.
            freeMemBitmapsOf(window);
            return 0;
        default:
            return 0;
    }
}
