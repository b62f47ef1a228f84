// Pieces the benchmarks share: timing, message pumping, the scratch folder and a visible list
// window of the picker's file-list style, size and font.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>

#include "platform/outside.h"

namespace benchkit {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// %KX_BENCH_DIR% when set (tools/bench makes big folders there from the Linux side, far
// faster than creating files here), else the temporary folder; with a trailing backslash.
inline std::string scratchFolder() {
    char folder[MAX_PATH + 1] = {};
    if (!GetEnvironmentVariableA("KX_BENCH_DIR", folder, sizeof folder)) {
        GetTempPathA(sizeof folder, folder);
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

constexpr DWORD kFileListStyle = 0x50311001;

// A visible frame with a file list of the picker's style, size and font.
struct ListWindow {
    ListWindow() {
        frame = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 40, 40,
                                463, 246, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        list = CreateWindowExA(0, "LISTBOX", "", kFileListStyle, 12, 26, 180,
                               164 + GetSystemMetrics(SM_CYHSCROLL), frame,
                               reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr), nullptr);
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(TQDEFAULTFONT()), FALSE);
        pump();
    }
    ~ListWindow() { DestroyWindow(frame); }
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;
    void clear() const {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        pump();
        UpdateWindow(list);
    }
    int count() const { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
    HWND frame = nullptr;
    HWND list = nullptr;
};

}  // namespace benchkit
