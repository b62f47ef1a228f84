// Text drawing and measuring.
#include "handles.h"
#include "skin.h"
#include "skinstate.h"
#include "textops.h"

#include <algorithm>
#include <climits>

namespace {

// GDI takes the length as an int, so a view longer than INT_MAX is cut there instead of wrapping
// to a negative count. The views need no terminating null, because the count goes along with the
// pointer.
int textLength(std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

int textLength(std::wstring_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

// The char and wchar_t overloads share a name so that the templates below reach the A or the W
// call through the type of the view alone. The text colour stays set in the DC afterwards.
void drawText(HDC dc, std::string_view text, int x, int y, COLORREF colour) {
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text.data(), textLength(text));
}

void drawText(HDC dc, std::wstring_view text, int x, int y, COLORREF colour) {
    SetTextColor(dc, colour);
    TextOutW(dc, x, y, text.data(), textLength(text));
}

void textExtent(HDC dc, std::string_view text, SIZE& size) {
    GetTextExtentPoint32A(dc, text.data(), textLength(text), &size);
}

void textExtent(HDC dc, std::wstring_view text, SIZE& size) {
    GetTextExtentPoint32W(dc, text.data(), textLength(text), &size);
}

// Gives empty text the height of a line: with a font whose tmHeight is 16, "" measures 0 x 16. The
// same fallback fills in the height when the extent call leaves it at 0; if the metrics fail too,
// it stays 0.
template <class View>
SIZE measure(HDC dc, View text) {
    SIZE size = {};
    if (!text.empty()) textExtent(dc, text, size);
    if (text.empty() || size.cy == 0) {
        TEXTMETRICA metrics;
        if (GetTextMetricsA(dc, &metrics)) size.cy = metrics.tmHeight;
    }
    return size;
}

template <class View>
void print(HDC dc, View text, int x, int y, COLORREF colour1, COLORREF colour2, HFONT font,
           int mode) {
    if (!dc) return;
    kx::SavedDc saved(dc);
    if (font) SelectObject(dc, font);
    // With TA_UPDATECP left on by the caller, TextOut would ignore x and y and draw at the DC's
    // current position, so the alignment is set in full.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // Only mode 1 fills the background, with colour2; for any other value colour2 has no effect.
    if (mode == 1) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, colour2);
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    drawText(dc, text, x, y, colour1);
}

template <class View>
void print3d(HDC dc, View text, int x, int y, COLORREF colour1, COLORREF colour2, HFONT font,
             int dpi) {
    if (!dc) return;
    // One pixel at 96 DPI, scaled and rounded to nearest: 120 gives 1, 144 gives 2 (1.5 rounded
    // up). A DPI of 0 or less counts as 96, and the lower bound of 1 keeps the two copies apart at
    // very small values.
    const int offset = std::max(1, MulDiv(1, dpi > 0 ? dpi : 96, 96));
    kx::SavedDc saved(dc);
    if (font) SelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    // The shifted copy goes first so that the main text covers it where they overlap. The
    // transparent background matters here: an opaque second draw would wipe out the first.
    drawText(dc, text, x + offset, y + offset, colour2);
    drawText(dc, text, x, y, colour1);
}

}  // namespace

void TQPRINT(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
             HFONT font, int mode) {
    print(dc, text, x, y, colour1, colour2, font, mode);
}

void TQPRINT(HDC dc, std::wstring_view text, int x, int y, COLORREF colour1, COLORREF colour2,
             HFONT font, int mode) {
    print(dc, text, x, y, colour1, colour2, font, mode);
}

void TQPRINT3DU(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                HFONT font, int /*mode*/) {
    // The fixed 96 makes the shift one pixel whatever the DPI of the target.
    TQPRINT3DUDPI(dc, text, x, y, colour1, colour2, font, 96);
}

void TQPRINT3DUDPI(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                   HFONT font, int dpi) {
    print3d(dc, text, x, y, colour1, colour2, font, dpi);
}

void TQPRINT3DUDPI(HDC dc, std::wstring_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                   HFONT font, int dpi) {
    print3d(dc, text, x, y, colour1, colour2, font, dpi);
}

namespace {

// One measurer serves both results, so the DC is fetched and the font selected once. Both outputs
// are written in every case, as 0 when there is no DC.
template <class View>
void textExtentOf(HWND window, HFONT font, View text, int& width, int& height) {
    const TQTextMeasure measurer(window, font);
    width = measurer.width(text);
    height = measurer.height(text);
}

}  // namespace

void TQGETTEXTEXTENT(HWND window, HFONT font, std::string_view text, int& width, int& height) {
    textExtentOf(window, font, text, width, height);
}

void TQGETTEXTEXTENT(HWND window, HFONT font, std::wstring_view text, int& width, int& height) {
    textExtentOf(window, font, text, width, height);
}

TQTextMeasure::TQTextMeasure(HWND window, HFONT font)
    : window_(window), dc_(GetDC(window)), oldFont_(nullptr) {
    // A window that is gone measures on the screen, like a null one.
    if (!dc_ && window_) {
        // Cleared so that the destructor releases the screen DC against the null window it was
        // obtained for.
        window_ = nullptr;
        dc_ = GetDC(nullptr);
    }
    // The font is borrowed: it must outlive the measurer, which never deletes it. Without a font
    // the DC's own one is used, and oldFont_ stays null so that nothing is put back later.
    if (dc_ && font) oldFont_ = SelectObject(dc_, font);
}

TQTextMeasure::~TQTextMeasure() {
    if (!dc_) return;
    // The former font has to return before the release, while the DC is still ours to change.
    if (oldFont_) SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
}

int TQTextMeasure::width(std::string_view text) const {
    return dc_ ? static_cast<int>(measure(dc_, text).cx) : 0;
}

int TQTextMeasure::height(std::string_view text) const {
    return dc_ ? static_cast<int>(measure(dc_, text).cy) : 0;
}

int TQTextMeasure::width(std::wstring_view text) const {
    return dc_ ? static_cast<int>(measure(dc_, text).cx) : 0;
}

int TQTextMeasure::height(std::wstring_view text) const {
    return dc_ ? static_cast<int>(measure(dc_, text).cy) : 0;
}

void TQSPLITS(std::wstring_view text, std::vector<std::wstring>& parts, wchar_t separator,
              HWND window, HFONT font, int& out1, int& out2) {
    parts = kx::splitParts(text, separator);
    out1 = 0;
    out2 = 0;
    // With neither a window nor a font the caller gets the split alone, and both numbers stay 0. A
    // font without a window is measured on the screen DC.
    if (!window && !font) return;
    TQTextMeasure measurer(window, font ? font : TQDEFAULTFONT());
    // The first part is left out of the maximum: parts 40, 12 and 25 pixels wide give 25. A single
    // part leaves out2 at 0.
    for (std::size_t i = 1; i < parts.size(); ++i) out2 = std::max(out2, measurer.width(parts[i]));
}

void TQSPLITS(std::string_view text, std::vector<std::string>& parts, char separator, HWND window,
              HFONT font, int& out1, int& out2) {
    parts = kx::splitParts(text, separator);
    out1 = 0;
    out2 = 0;
    if (!window && !font) return;
    TQTextMeasure measurer(window, font ? font : TQDEFAULTFONT());
    for (std::size_t i = 1; i < parts.size(); ++i) out2 = std::max(out2, measurer.width(parts[i]));
}
