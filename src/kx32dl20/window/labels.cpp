#include "window/labels.h"

#include <algorithm>

#include "core/dpi.h"
#include "core/session.h"
#include "kx32dl20.h"
#include "platform/outside.h"

namespace {

// Plain statics (no SS_NOTIFY, so clicks fall through to the frame).
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr int kLabelId = -1;  // labels share the id statics have in dialogs; none is a button's
constexpr char kLabelProcProp[] = "KXLabelProc";

void paintLabel(HWND label, HDC dc) {
    HWND frame = GetParent(label);
    RECT box{};
    if (!frame || !GetWindowRect(label, &box)) return;
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&box), 2);
    if (HDC picture = TQGETDC(frame)) {
        BitBlt(dc, 0, 0, box.right - box.left, box.bottom - box.top, picture, box.left, box.top,
               SRCCOPY);
        TQRELEASEDC(frame, picture);
    }
}

LRESULT CALLBACK labelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const auto old = reinterpret_cast<WNDPROC>(GetPropA(label, kLabelProcProp));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (HDC dc = BeginPaint(label, &paint)) paintLabel(label, dc);
            EndPaint(label, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            paintLabel(label, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            RemovePropA(label, kLabelProcProp);
            break;
        default:
            break;
    }
    return old ? CallWindowProcW(old, label, message, wParam, lParam)
               : DefWindowProcW(label, message, wParam, lParam);
}

// The rectangle a label's drawn text covers: its extent plus the raised look's shadow.
RECT labelBox(const std::wstring& text, kx::Point at) {
    int width = 0, height = 0;
    TQGETTEXTEXTENT(session().frameWindow, frameCaptionFont(), text, width, height);
    const int shadow = std::max(1, frameScaled(1));
    return RECT{at.x, at.y, at.x + width + shadow, at.y + height + shadow};
}

}  // namespace

void createLabel(const std::wstring& text, kx::Point at) {
    if (text.empty()) return;
    PickerSession& s = session();
    const RECT box = labelBox(text, at);
    HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), kLabelStyle, box.left, box.top,
                                 box.right - box.left, box.bottom - box.top, s.frameWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelId)),
                                 s.instanceHandle, nullptr);
    if (!label) return;
    const auto old = GetWindowLongPtrW(label, GWLP_WNDPROC);
    if (old && SetPropA(label, kLabelProcProp, reinterpret_cast<HANDLE>(old)))
        SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&labelProc));
}

void placeLabel(HWND control, kx::Point at) {
    HWND label = control ? GetWindow(control, GW_HWNDPREV) : nullptr;
    if (!label || !GetPropA(label, kLabelProcProp)) return;
    const RECT box = labelBox(TQGETCTLTEXTW(label), at);
    MoveWindow(label, box.left, box.top, box.right - box.left, box.bottom - box.top, FALSE);
    InvalidateRect(label, nullptr, FALSE);
}
