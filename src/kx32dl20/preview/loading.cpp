// The loading mark: a picture that has not come 150 ms after it was asked for shows three small
// grey dots in the middle of the pane until the decode's result is applied. A quick decode shows
// no mark at all, so browsing through small pictures does not flicker.
#include "core/dpi.h"
#include "platform/outside.h"
#include "preview/preview.h"

namespace {

constexpr UINT_PTR kLoadingTimer = 1;  // the pane's only timer
constexpr UINT kLoadingDelay = 150;
constexpr char kLoadingProp[] = "KXPreviewLoading";
// The pane's own state while a picture is awaited: waiting, then shown once the delay passed.
enum LoadingState { kIdle = 0, kWaiting = 1, kShown = 2 };
constexpr COLORREF kMarkColour = RGB(150, 150, 150);
constexpr int kDotSize = 4, kDotGap = 4;  // at 96 dpi

LoadingState stateOf(HWND pane) {
    return static_cast<LoadingState>(reinterpret_cast<INT_PTR>(GetPropA(pane, kLoadingProp)));
}

void setState(HWND pane, LoadingState state) {
    if (state == kIdle)
        RemovePropA(pane, kLoadingProp);
    else
        SetPropA(pane, kLoadingProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(state)));
}

}  // namespace

void startLoadingMark(HWND pane) {
    if (!pane) return;
    stopLoadingMark(pane);
    if (SetTimer(pane, kLoadingTimer, kLoadingDelay, nullptr)) setState(pane, kWaiting);
}

void stopLoadingMark(HWND pane) {
    if (!pane) return;
    KillTimer(pane, kLoadingTimer);
    if (stateOf(pane) == kShown) InvalidateRect(pane, nullptr, TRUE);
    setState(pane, kIdle);
}

void onLoadingTimer(HWND pane, WPARAM id) {
    if (id != kLoadingTimer) return;
    KillTimer(pane, kLoadingTimer);
    if (stateOf(pane) != kWaiting) return;
    setState(pane, kShown);
    InvalidateRect(pane, nullptr, TRUE);
}

void paintLoadingMark(HWND pane, HDC dc) {
    if (!dc || stateOf(pane) != kShown) return;
    RECT client{};
    if (!GetClientRect(pane, &client)) return;
    const int dot = frameScaled(kDotSize), gap = frameScaled(kDotGap);
    const int width = 3 * dot + 2 * gap;
    const int left = (client.right - width) / 2, top = (client.bottom - dot) / 2;
    for (int i = 0; i < 3; ++i) TQFILLRECT(dc, left + i * (dot + gap), top, dot, dot, kMarkColour);
}
