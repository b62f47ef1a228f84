// The preview pane's window procedure.
#include <exception>
#include "kx32dl20.h"
#include "preview/preview.h"

extern "C" LRESULT __stdcall PICPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing may escape into the window system's dispatch.
    try {
        switch (message) {
            case WM_USER:
                // The handlers return void; the comma operator runs them and then answers 0,
                // meaning handled.
                return refreshPreview(window), 0;
            case WM_PAINT:
                return paintPreview(window), 0;
            case WM_TIMER:
                return onLoadingTimer(window, wParam), 0;
            case WM_DESTROY:
                return releasePreview(window), 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
        }
    } catch (...) {
        // An exception while painting arrives here after PaintScope's destructor has called
        // EndPaint, so the paint cycle is closed before 0 is returned.
        return 0;
    }
}
