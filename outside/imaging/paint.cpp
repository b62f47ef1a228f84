// Palettes and scaled painting of a loaded picture.
#include <algorithm>
#include <cmath>
#include "handles.h"
#include "imaging.h"

namespace {

bool loaded(const PXBITMAP* bitmap) {
    return bitmap && (bitmap->flags & kPxLoadedBit) && bitmap->dib && bitmap->bits &&
           bitmap->width > 0 && bitmap->height > 0;
}

bool intersect(RECT& into, const RECT& with) {
    into.left = std::max(into.left, with.left);
    into.top = std::max(into.top, with.top);
    into.right = std::min(into.right, with.right);
    into.bottom = std::min(into.bottom, with.bottom);
    return into.left < into.right && into.top < into.bottom;
}

// Position along one axis of dest that corresponds to source position s.
LONG mapAxis(LONG s, LONG sourceStart, LONG sourceLength, LONG destStart, LONG destLength) {
    return destStart + LONG(std::lround(double(s - sourceStart) * destLength / sourceLength));
}

struct Picture {
    const BITMAPINFOHEADER* info;
    const void* bits;
    RECT part;  // in this picture's pixels
};

// The full picture, or its reduced copy when part is drawn at no more than the copy's scale.
Picture choosePicture(const PXBITMAP& bitmap, const RECT& part, LONG drawnWidth, LONG drawnHeight) {
    const Picture full{&bitmap.info, bitmap.bits, part};
    if (!bitmap.reducedDib || !bitmap.reducedBits) return full;
    const LONG w = bitmap.reducedInfo.biWidth, h = bitmap.reducedInfo.biHeight;
    const double sx = double(w) / bitmap.width, sy = double(h) / bitmap.height;
    // One pixel of slack for the rounding of fitted sizes.
    if (drawnWidth > (part.right - part.left) * sx + 1 ||
        drawnHeight > (part.bottom - part.top) * sy + 1) {
        return full;
    }
    RECT scaled{LONG(std::floor(part.left * sx)), LONG(std::floor(part.top * sy)),
                LONG(std::ceil(part.right * sx)), LONG(std::ceil(part.bottom * sy))};
    if (scaled.left >= w || scaled.top >= h) return full;
    scaled.right = std::clamp(scaled.right, scaled.left + 1, w);
    scaled.bottom = std::clamp(scaled.bottom, scaled.top + 1, h);
    return Picture{&bitmap.reducedInfo, bitmap.reducedBits, scaled};
}

}  // namespace

HPALETTE PX_CreatePaintPalette(HDC dc, const PXBITMAP* bitmap) {
    if (!dc || !loaded(bitmap)) return nullptr;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return nullptr;
    // Halftone stretching of a true-colour picture draws best through the halftone palette.
    return CreateHalftonePalette(dc);
}

int PX_PaintDC(HDC dc, const PXBITMAP* bitmap, const RECT* source, const RECT* sourceClip,
               const RECT* dest, const RECT* clip, DWORD rop) {
    if (!dc || !loaded(bitmap)) return 0;
    const RECT picture{0, 0, bitmap->width, bitmap->height};
    RECT from = source ? *source : picture;
    RECT to = dest ? *dest : from;
    // Natural-size placement passes its vertical offset negated: a destination that starts
    // above the pane is moved down by that much, so the picture sits offset, unscaled.
    if (to.top < 0) {
        const LONG height = to.bottom - to.top;
        to.top = -to.top;
        to.bottom = to.top + height;
    }
    const LONG fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
    const LONG toWidth = to.right - to.left, toHeight = to.bottom - to.top;
    if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0) return 0;

    // Only the part of the source inside the picture is drawn, at its place in dest.
    RECT part = from;
    if (!intersect(part, picture) || (sourceClip && !intersect(part, *sourceClip))) return 1;
    const LONG left = mapAxis(part.left, from.left, fromWidth, to.left, toWidth);
    const LONG right = mapAxis(part.right, from.left, fromWidth, to.left, toWidth);
    const LONG top = mapAxis(part.top, from.top, fromHeight, to.top, toHeight);
    const LONG bottom = mapAxis(part.bottom, from.top, fromHeight, to.top, toHeight);
    if (left >= right || top >= bottom) return 1;

    kx::SavedDc saved(dc);
    if (!saved.ok()) return 0;
    if (clip && IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom) == ERROR) {
        return 0;
    }
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);  // required after choosing HALFTONE
    // Drawn no larger than the reduced copy holds it: draw from that copy.
    const Picture drawn = choosePicture(*bitmap, part, right - left, bottom - top);
    BITMAPINFO info{};
    info.bmiHeader = *drawn.info;
    // The DIB is bottom-up: its source y counts from the last row.
    const int lines =
        StretchDIBits(dc, left, top, right - left, bottom - top, drawn.part.left,
                      drawn.info->biHeight - drawn.part.bottom, drawn.part.right - drawn.part.left,
                      drawn.part.bottom - drawn.part.top, drawn.bits, &info, DIB_RGB_COLORS, rop);
    return lines > 0 ? 1 : 0;
}
