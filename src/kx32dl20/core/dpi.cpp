/*
 * Answers DPI questions for windows, system metrics, fonts and list rows. The per-DPI system calls
 * are looked up at run time, with the screen-wide values as fallback. The frame helpers read
 * session().frameDpi, so that field must be current before they are called.
 */
#include "core/dpi.h"

#include <algorithm>

#include "core/session.h"
#include "handles.h"
#include "layout.h"
#include "platform/outside.h"
#include "scale.h"

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using MetricsForDpi = int(WINAPI*)(int, UINT);

template <typename Function>
Function user32Function(const char* name) {
    HMODULE user = GetModuleHandleA("user32.dll");
    return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)))
                : nullptr;
}

}  // namespace

int windowDpi(HWND window) {
    // A static local, so the lookup runs once; a null result is remembered too.
    static const auto dpiForWindow = user32Function<DpiForWindow>("GetDpiForWindow");
    if (dpiForWindow && window) {
        if (const UINT dpi = dpiForWindow(window)) return static_cast<int>(dpi);
    }
    return TQSCREENDPI();
}

int metricForDpi(int index, int dpi) {
    static const auto metricsForDpi = user32Function<MetricsForDpi>("GetSystemMetricsForDpi");
    if (dpi == TQSCREENDPI() || !metricsForDpi || dpi <= 0) return GetSystemMetrics(index);
    return metricsForDpi(index, static_cast<UINT>(dpi));
}

int frameScaled(int value) { return kx::scaled(value, session().frameDpi); }

HFONT frameCaptionFont() { return TQCAPTIONFONTFORDPI(session().frameDpi); }

int listRowHeight(HFONT font) {
    int height = 0;
    {
        kx::WindowDc screen(nullptr);
        if (screen.get()) {
            // Declared after the DC, so it is destroyed first, while the DC still exists.
            kx::SelectGuard selected(screen.get(), font ? font : TQDEFAULTFONT());
            TEXTMETRICA metrics{};
            if (GetTextMetricsA(screen.get(), &metrics)) height = metrics.tmHeight;
        }
    }
    // If 16 scales to 24 and the font is 29 high, the row is 29; without a DC or metrics, height
    // stays 0 and 24 wins.
    return std::max(frameScaled(kx::kListRowHeight), height);
}
