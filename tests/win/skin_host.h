// A top-level window for the skin tests: offers every message to TQGETBOX first, as the
// picker's frame does, and records the WM_COMMAND messages it receives.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "skin/skin.h"

namespace skintest {

// Gives a test a real, visible popup window whose messages pass through the skin before the
// default handling. The static window procedure finds its object through the window's user data,
// which is stored as the window is created. A message the skin answers with a non-zero value stops
// there and is not recorded, even a WM_COMMAND. Tests paint at once with redraw, or drain the
// thread's queue with pump.
struct Command {
    int id;
    int code;
    HWND from;
};

class SkinHost {
public:
    explicit SkinHost(int width = 320, int height = 200, int x = 40, int y = 40) {
        // The static registers the class on the first construction only; registering the same name
        // again would fail.
        static const ATOM atom = [] {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &SkinHost::proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            // DefWindowProcA erases with this brush whenever the skin leaves WM_ERASEBKGND
            // unanswered.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "KXSkinTestHost";
            return RegisterClassExA(&wc);
        }();
        (void)atom;
        // Messages arrive while this call is still running, so proc gets the object from the last
        // argument and not from window_.
        window_ = CreateWindowExA(0, "KXSkinTestHost", "Skin test", WS_POPUP | WS_VISIBLE, x, y,
                                  width, height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    }
    ~SkinHost() {
        // The window may already be gone, so the handle is checked first.
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    SkinHost(const SkinHost&) = delete;
    SkinHost& operator=(const SkinHost&) = delete;

    HWND hwnd() const { return window_; }
    std::vector<Command> commands;

    // Paints everything that is pending.
    void redraw() const {
        RedrawWindow(window_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }

    static void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        if (LRESULT answer = TQGETBOX(window, message, wParam, lParam)) return answer;
        auto* self = reinterpret_cast<SkinHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // self is still null for messages that come before WM_NCCREATE.
        if (message == WM_COMMAND && self)
            self->commands.push_back(
                {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

// A crisp test font: no anti-aliasing, so drawn text has exactly the colours asked for.
inline HFONT crispFont(int height = -13) {
    // A negative height sets the character height, without the internal leading.
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                       DEFAULT_PITCH, "Tahoma");
}

// Luminance-like brightness, for "darker than" comparisons.
inline int brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

}  // namespace skintest
