// Drawing the pane, and releasing its picture.
#include "core/dpi.h"
#include "core/session.h"
#include "platform/outside.h"
#include "preview/preview.h"

namespace {

constexpr COLORREF kPaneGrey = RGB(223, 223, 223);
constexpr COLORREF kCrossColour = RGB(255, 0, 0);
constexpr int kCrossWidth = 5;

// BeginPaint/EndPaint on the session's paint record.
class PaintScope {
public:
    // Members initialise in declaration order, so dc_ comes last; BeginPaint fills the record that
    // EndPaint later needs.
    PaintScope(HWND window, PAINTSTRUCT& record)
        : window_(window), record_(record), dc_(BeginPaint(window, &record)) {}
    ~PaintScope() { EndPaint(window_, &record_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT& record_;
    HDC dc_;
};

}  // namespace

void paintPreview(HWND pane) {
    PickerSession& s = session();
    PaintScope paint(pane, s.previewPaint);
    HDC dc = paint.dc();
    // With nothing loaded the class background shows, and no cross; the loading mark, while a
    // slow picture is awaited.
    if (!dc) return;
    // The mark is drawn before paint goes out of scope, so the device context is still valid
    // there.
    if (!(s.previewBitmap.flags & kPxLoadedBit)) return paintLoadingMark(pane, dc);

    GetClientRect(pane, &s.previewClient);
    const int width = s.previewClient.right - s.previewClient.left;
    const int height = s.previewClient.bottom - s.previewClient.top;
    // The picture may cover only part of the pane, so the grey fill supplies the margins around
    // previewDest.
    TQFILLRECT(dc, 0, 0, width, height, kPaneGrey);
    HPALETTE old = nullptr;
    if (s.previewPalette) {
        old = SelectPalette(dc, s.previewPalette, FALSE);
        RealizePalette(dc);
    }
    PX_PaintDC(dc, &s.previewBitmap, &s.previewSource, nullptr, &s.previewDest,
               &s.previewPaint.rcPaint, SRCCOPY);
    // The palette is selected out again before painting ends, because a palette still selected
    // into a device context must not be deleted, and refreshPreview and releasePreview delete this
    // one.
    if (s.previewPalette) SelectPalette(dc, old, FALSE);
    if (s.previewCrossed) {
        const int right = s.previewClient.right, bottom = s.previewClient.bottom;
        // This width is the line thickness and hides the pane width declared above.
        const int width = frameScaled(kCrossWidth);
        TQLINE(dc, 0, 0, right, bottom, 0, width, kCrossColour);
        TQLINE(dc, right, 0, 0, bottom, 0, width, kCrossColour);
    }
}

// PICPROC calls this on WM_DESTROY, while the window still exists, so stopLoadingMark can still
// kill the timer and remove the window property.
void releasePreview(HWND pane) {
    PickerSession& s = session();
    stopLoadingMark(pane);
    TQDELETEOBJECT(s.previewPalette);
    PX_FreeBitmap(&s.previewBitmap);
}
