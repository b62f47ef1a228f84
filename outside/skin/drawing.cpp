// Rectangles, edges, lines and tiles in the skin's tones.
#include "handles.h"
#include "skin.h"
#include "skinstate.h"

#include <algorithm>

namespace {

// Draws straight onto the caller's DC. An edge is two nested rings, outer and inner: each has a
// table that maps a border bit to its two colours, drawRingOf picks the row and drawRing fills the
// sides asked for. Fills, lines and tiles stand on their own, and empty sizes or a null DC draw
// nothing.
struct EdgeRing {
    UINT bit;
    COLORREF topLeft;
    COLORREF bottomRight;
};

// The same border parts as DrawEdge, in the skin's tones rather than the system's.
constexpr EdgeRing kOuterRings[] = {
    {BDR_RAISEDOUTER, skin::palette::kEdgeLight, skin::palette::kEdgeDarkShadow},
    {BDR_SUNKENOUTER, skin::palette::kEdgeShadow, skin::palette::kEdgeHighlight},
};
// Outer and inner bits combine freely: EDGE_ETCHED is BDR_SUNKENOUTER with BDR_RAISEDINNER, so it
// takes the second row above and the first row here.
constexpr EdgeRing kInnerRings[] = {
    {BDR_RAISEDINNER, skin::palette::kEdgeHighlight, skin::palette::kEdgeShadow},
    {BDR_SUNKENINNER, skin::palette::kEdgeDarkShadow, skin::palette::kEdgeLight},
};

// One ring w pixels wide. As with DrawEdge the top and left lines stop short of the far
// corners, so the top-right and bottom-left corners take the bottom-right colour.
void drawRing(HDC dc, const RECT& r, int flags, COLORREF topLeft, COLORREF bottomRight, int w) {
    if (flags & BF_TOP) skin::fillSolid(dc, {r.left, r.top, r.right - w, r.top + w}, topLeft);
    if (flags & BF_LEFT) skin::fillSolid(dc, {r.left, r.top, r.left + w, r.bottom - w}, topLeft);
    if (flags & BF_BOTTOM)
        skin::fillSolid(dc, {r.left, r.bottom - w, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT) skin::fillSolid(dc, {r.right - w, r.top, r.right, r.bottom}, bottomRight);
}

// The first matching row wins, so a raised bit beats a sunken one. Without a match the ring is
// left out.
void drawRingOf(HDC dc, const RECT& r, int edge, int flags, const EdgeRing (&rings)[2], int w) {
    for (const EdgeRing& ring : rings) {
        if (edge & ring.bit) {
            drawRing(dc, r, flags, ring.topLeft, ring.bottomRight, w);
            return;
        }
    }
}

}  // namespace

void TQFILLRECT(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    if (!dc || width <= 0 || height <= 0) return;
    skin::fillSolid(dc, {x, y, x + width, y + height}, colour);
}

void TQDRAWEDGE(HDC dc, int x, int y, int width, int height, int edge, int flags) {
    TQDRAWEDGEDPI(dc, x, y, width, height, edge, flags, 96);
}

void TQDRAWEDGEDPI(HDC dc, int x, int y, int width, int height, int edge, int flags, int dpi) {
    if (!dc || width <= 0 || height <= 0) return;
    // The total thickness is split with the odd pixel going inside: 96 dpi gives 2 as 1 + 1, 144
    // dpi gives 3 as 1 + 2. The minimum of 2 keeps each ring at least one pixel wide.
    const int both = std::max(2, MulDiv(2, dpi > 0 ? dpi : 96, 96));
    const int outerWidth = both / 2, innerWidth = both - outerWidth;
    RECT outer = {x, y, x + width, y + height};
    drawRingOf(dc, outer, edge, flags, kOuterRings, outerWidth);
    // The inner ring is inset even if no outer one was drawn, and is skipped when nothing is left
    // inside.
    if (width > 2 * outerWidth && height > 2 * outerWidth) {
        RECT inner = {x + outerWidth, y + outerWidth, x + width - outerWidth,
                      y + height - outerWidth};
        drawRingOf(dc, inner, edge, flags, kInnerRings, innerWidth);
    }
}

void TQLINE(HDC dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF colour) {
    if (!dc) return;
    kx::GdiObject<HPEN> pen(CreatePen(style, width, colour));
    if (!pen) return;
    // Declared after the pen and so destroyed before it: a pen still selected into a DC cannot be
    // deleted.
    kx::SavedDc saved(dc);
    SelectObject(dc, pen.get());
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end point: with a one-pixel pen, 0 to 10 covers pixels 0 to 9.
    LineTo(dc, x2, y2);
}

void TQTILEBLT(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
    if (!dc || !bitmap || width <= 0 || height <= 0) return;
    BITMAP info;
    // The bitmap's sides are the loop steps below, so a zero would never end.
    if (GetObjectA(bitmap, sizeof(info), &info) != sizeof(info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return;
    kx::MemoryDc source(dc);
    if (!source.get()) return;
    kx::SelectGuard select(source.get(), bitmap);
    for (int top = y; top < y + height; top += info.bmHeight) {
        int h = std::min<int>(info.bmHeight, y + height - top);
        for (int left = x; left < x + width; left += info.bmWidth) {
            // The last column is cut to fit: a width of 100 with a 32-pixel tile gives 32, 32, 32
            // and 4.
            int w = std::min<int>(info.bmWidth, x + width - left);
            BitBlt(dc, left, top, w, h, source.get(), 0, 0, SRCCOPY);
        }
    }
}
