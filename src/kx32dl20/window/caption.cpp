// The skinned caption band over the system caption, and the scrolling title.
#include "window/caption.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dpi.h"
#include "core/session.h"
#include "marquee.h"
#include "handles.h"
#include "platform/outside.h"

void onNonClientPaint(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    DefWindowProcW(frame, message, wParam, lParam);
    auto& s = session();
    if (message == WM_NCACTIVATE) s.captionActive = wParam ? -1 : 0;
    s.captionText = TQGETCTLTEXTW(frame);
    // The window text lacks the spaces appended for the marquee; without them the scrolling
    // title's end would run straight into its start.
    const auto shown = static_cast<std::int32_t>(s.captionText.size());
    if (s.marqueeLength > shown)
        s.captionText.append(static_cast<std::size_t>(s.marqueeLength - shown), L' ');
    paintCaption(frame);
}

void onActivation(HWND frame, bool active) {
    auto& s = session();
    if ((s.captionActive != 0) == active) return;
    s.captionActive = active ? -1 : 0;
    s.captionText = TQGETCTLTEXTW(frame);
    paintCaption(frame);
}

void paintCaption(HWND frame) {
    auto& s = session();
    RECT& windowRect = s.scratchRect;
    if (!GetWindowRect(frame, &windowRect)) return;
    const int width = windowRect.right - windowRect.left;
    // The system's metrics as it sizes this frame's non-client parts, at the frame's DPI.
    const int dpi = s.frameDpi;
    const int x0 = metricForDpi(SM_CXFRAME, dpi);
    const int y0 = metricForDpi(SM_CYFRAME, dpi) - 1;
    const int bandWidth = width - 2 * x0;
    const int bandHeight = metricForDpi(SM_CYSMCAPTION, dpi) - 1;

    kx::WindowDc dc(frame, true);
    if (!dc.get()) return;
    const bool active = s.captionActive != 0;
    const COLORREF text = TQGETSYSCOLOR(active ? kSkinCaptionTextActive : kSkinCaptionTextInactive);
    const COLORREF fill = TQGETSYSCOLOR(active ? kSkinCaptionBandActive : kSkinCaptionBandInactive);

    TQFILLRECT(dc.get(), x0, y0, bandWidth, bandHeight, fill);
    SetTextColor(dc.get(), text);
    SetBkMode(dc.get(), TRANSPARENT);
    kx::SelectGuard font(dc.get(), frameCaptionFont());
    RECT textRect{x0 + 1, y0, width - x0 - 4, metricForDpi(SM_CYCAPTION, dpi)};
    DrawTextW(dc.get(), s.captionText.data(), static_cast<int>(s.captionText.size()), &textRect,
              DT_SINGLELINE);
    TQDRAWEDGE(dc.get(), x0 - 1, y0 - 1, bandWidth + 2, bandHeight + 2, kSkinEdgeThinSunken,
               kSkinEdgeAllSides);
}

void advanceMarquee(HWND frame) {
    auto& s = session();
    if (s.marqueeLength == 0) return;
    s.marqueePos = kx::nextMarqueePos(s.marqueePos, s.marqueeLength);
    const std::wstring rotated = kx::rotateCaption(s.captionText, s.marqueePos);

    std::wstring fitted;
    {
        kx::WindowDc dc(frame, true);
        if (!dc.get()) return;
        kx::SelectGuard font(dc.get(), frameCaptionFont());
        SIZE& size = s.scratchSize;
        fitted = kx::fitCaption(rotated, s.captionWidthLimit, [&](std::wstring_view part) {
            size = SIZE{};
            GetTextExtentPoint32W(dc.get(), part.data(), static_cast<int>(part.size()), &size);
            return static_cast<int>(size.cx);
        });
    }

    // Only this one band repaint shows the rotated text; the next non-client paint sees the
    // title as it was.
    std::wstring saved = std::move(s.captionText);
    s.captionText = std::move(fitted);
    paintCaption(frame);
    s.captionText = std::move(saved);
}
