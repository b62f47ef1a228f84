#include "placement.h"

#include <algorithm>
#include <cstdint>

namespace kx {

Box fitPicture(int w, int h, int boxW, int boxH) {
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return Box{};
    std::int64_t width = w, height = h;
    if (w > boxW || h > boxH) {
        // Scale by the tighter side; the other side is rounded to the nearest pixel and kept
        // at least one pixel so a sliver of a picture still shows.
        if (std::int64_t(w) * boxH >= std::int64_t(h) * boxW) {
            width = boxW;
            height = (std::int64_t(h) * boxW + w / 2) / w;
        } else {
            height = boxH;
            width = (std::int64_t(w) * boxH + h / 2) / h;
        }
        width = std::clamp<std::int64_t>(width, 1, boxW);
        height = std::clamp<std::int64_t>(height, 1, boxH);
    }
    return Box{static_cast<int>((boxW - width) / 2), static_cast<int>((boxH - height) / 2),
               static_cast<int>(width), static_cast<int>(height)};
}

Box naturalPlacement(int w, int h, int paneW, int paneH) {
    const std::int64_t across = std::max<std::int64_t>((std::int64_t(paneW) - w) / 2, 0);
    const std::int64_t down = std::max<std::int64_t>((std::int64_t(paneH) - h) / 2, 0);
    return Box{static_cast<int>(across), static_cast<int>(-down), paneW, paneH};
}

}  // namespace kx
