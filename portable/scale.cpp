/*
 * Converts lengths, points and boxes written at 96 dpi into pixels of another DPI. The conversions
 * share one 64-bit rounding helper and are clamped to int only when the result is built, so edges
 * are added and subtracted before any narrowing.
 */
#include "scale.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

std::int64_t scaledWide(std::int64_t value, int dpi) {
    if (dpi <= 0) dpi = kWrittenDpi;
    const std::int64_t product = value * dpi;
    constexpr std::int64_t half = kWrittenDpi / 2;
    // Division truncates toward zero, so half is added away from zero first: 5 at 144 dpi is (720
    // + 48) / 96 = 8, and -5 gives -8.
    return (product >= 0 ? product + half : product - half) / kWrittenDpi;
}

int toInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

int scaled(int value, int dpi) { return toInt(scaledWide(value, dpi)); }

Point scaled(const Point& point, int dpi) {
    return Point{scaled(point.x, dpi), scaled(point.y, dpi)};
}

Box scaled(const Box& box, int dpi) { return scaledWithExtra(box, 0, dpi); }

Box scaledWithExtra(const Box& box, int extra, int dpi) {
    const std::int64_t left = scaledWide(box.left, dpi);
    const std::int64_t top = scaledWide(box.top, dpi);
    // The right edge is summed before scaling: left 5, width 5 at 144 dpi spans 8 to 15, so 7
    // wide, and a neighbour starting at 10 also lands on 15.
    const std::int64_t right = scaledWide(std::int64_t(box.left) + box.width, dpi) + extra;
    const std::int64_t bottom = scaledWide(std::int64_t(box.top) + box.height, dpi);
    return Box{toInt(left), toInt(top), toInt(std::max<std::int64_t>(right - left, 0)),
               toInt(std::max<std::int64_t>(bottom - top, 0))};
}

int wholeFactor(int dpi) { return std::max(1, (dpi <= 0 ? kWrittenDpi : dpi) / kWrittenDpi); }

}  // namespace kx
