// Painting of the skinned push-button faces: a soft vertical gradient with a thin border (3D
// face) or a solid fill (flat face), the caption centred.
#include "buttonface.h"

#include "handles.h"

#include <algorithm>

namespace skin {

namespace {

// Paints a button face in layers, each over the one before: background, border, then caption.
// paintButtonFace turns the dpi into a line width, hands background and border to paint3D or
// paintFlat, and draws the text itself; paintFocusRing is a separate step for the caller, to be
// done after the face. No state is kept between calls, so the same code serves a cached bitmap and
// a window's own DC.
COLORREF mix(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

TRIVERTEX vertex(LONG x, LONG y, COLORREF colour) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    // TRIVERTEX channels are 16 bits wide, so the 8-bit value goes into the high byte: 200 becomes
    // 51200.
    v.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
    v.Alpha = 0;
    return v;
}

void verticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    TRIVERTEX corners[2] = {vertex(r.left, r.top, top), vertex(r.right, r.bottom, bottom)};
    GRADIENT_RECT span = {0, 1};
    // The two vertices are opposite corners of the rectangle. If the gradient cannot be drawn, the
    // midpoint of both colours fills it instead, e.g. 200 and 100 give 150.
    if (!GradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V))
        fillSolid(dc, r, mix(top, bottom));
}

// Scales a 96 dpi length, rounding to nearest: 1 at 144 dpi is 1.5 and becomes 2, while 1 at 40
// dpi becomes 0, which is why line widths are raised to at least 1 by the callers. A dpi of zero
// or less counts as 96.
int scaled(int value, int dpi) { return MulDiv(value, dpi > 0 ? dpi : 96, 96); }

void frame(HDC dc, const RECT& r, COLORREF colour, int w = 1) {
    fillSolid(dc, {r.left, r.top, r.right, r.top + w}, colour);
    fillSolid(dc, {r.left, r.bottom - w, r.right, r.bottom}, colour);
    fillSolid(dc, {r.left, r.top, r.left + w, r.bottom}, colour);
    fillSolid(dc, {r.right - w, r.top, r.right, r.bottom}, colour);
}

// Softens the four corners towards the dialog face, so the face reads as slightly rounded.
void softenCorners(HDC dc, const RECT& r, COLORREF border) {
    COLORREF soft = mix(border, palette::kFace);
    SetPixel(dc, r.left, r.top, soft);
    SetPixel(dc, r.right - 1, r.top, soft);
    SetPixel(dc, r.left, r.bottom - 1, soft);
    SetPixel(dc, r.right - 1, r.bottom - 1, soft);
}

void paint3D(HDC dc, const RECT& r, FaceState state, int w) {
    namespace p = palette;
    RECT inside = {r.left + w, r.top + w, r.right - w, r.bottom - w};
    switch (state) {
        case FaceState::normal:
            verticalGradient(dc, inside, p::kButtonTop, p::kButtonBottom);
            // The white highlight lies over the top of the gradient, so it has to come second. The
            // pressed face goes without it.
            fillSolid(dc, {inside.left, inside.top, inside.right, inside.top + w},
                      RGB(255, 255, 255));
            break;
        case FaceState::hot:
            verticalGradient(dc, inside, p::kButtonHotTop, p::kButtonHotBottom);
            fillSolid(dc, {inside.left, inside.top, inside.right, inside.top + w},
                      RGB(255, 255, 255));
            break;
        case FaceState::pressed:
            verticalGradient(dc, inside, p::kButtonPressedTop, p::kButtonPressedBottom);
            break;
        default:
            fillSolid(dc, inside, p::kButtonDisabled);
            break;
    }
    COLORREF border = state == FaceState::disabled ? p::kButtonBorderDisabled : p::kButtonBorder;
    frame(dc, r, border, w);
    // Must follow frame, which would otherwise paint over the softened pixels.
    softenCorners(dc, r, border);
}

void paintFlat(HDC dc, const RECT& r, FaceState state, int w) {
    namespace p = palette;
    COLORREF fill = p::kButtonFlat;
    if (state == FaceState::hot) fill = p::kButtonFlatHot;
    if (state == FaceState::pressed) fill = p::kButtonFlatPressed;
    if (state == FaceState::disabled) fill = p::kButtonDisabled;
    fillSolid(dc, r, fill);
    frame(dc, r, state == FaceState::disabled ? p::kButtonBorderDisabled : p::kButtonBorder, w);
}

}  // namespace

void paintButtonFace(HDC dc, const RECT& rect, FaceState state, bool face3D,
                     std::wstring_view caption, HFONT font, int dpi) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const int w = std::max(1, scaled(1, dpi));
    if (face3D)
        paint3D(dc, rect, state, w);
    else
        paintFlat(dc, rect, state, w);

    kx::SavedDc saved(dc);
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, state == FaceState::disabled ? palette::kButtonTextDisabled : palette::kButtonText);
    // Captions are shown exactly as given: an "&" is a character, not a mnemonic.
    const int margin = scaled(4, dpi);
    RECT text = {rect.left + margin, rect.top, rect.right - margin, rect.bottom};
    if (state == FaceState::pressed) OffsetRect(&text, w, w);
    DrawTextW(dc, caption.data(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void paintFocusRing(HDC dc, const RECT& rect, int dpi) {
    // Two pixels wide: a one-pixel ring beside the border is easily missed.
    const int inset = scaled(2, dpi), w = std::max(1, scaled(2, dpi));
    RECT ring = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    if (ring.right - ring.left < 2 * w || ring.bottom - ring.top < 2 * w) return;
    frame(dc, ring, palette::kFocusRing, w);
}

}  // namespace skin
