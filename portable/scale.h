// Layout numbers are written at 96 dpi; these scale them to the DPI a window is shown at.
#pragma once
#include "geometry.h"

namespace kx {

constexpr int kWrittenDpi = 96;

// value * dpi / 96, rounded half away from zero as MulDiv rounds; a DPI of 0 or less is taken
// as 96. At 96 dpi every value is itself.
int scaled(int value, int dpi);
Point scaled(const Point& point, int dpi);
// Each edge is scaled, not the width: boxes that touch at 96 dpi touch at every DPI, with
// neither a gap nor an overlap between them.
Box scaled(const Box& box, int dpi);
// A box whose width at 96 dpi is width + extra, where extra (a measured text width) is already
// in pixels of the DPI: the 96-dpi part scales, extra is added to its right edge.
Box scaledWithExtra(const Box& box, int extra, int dpi);

// The whole factor a pixel picture is drawn at: 1 up to 191 dpi, 2 from 192, and so on.
// Pictures drawn pixel for pixel stay sharp only at whole factors.
int wholeFactor(int dpi);

}  // namespace kx
