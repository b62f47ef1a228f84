/*
 * Copies a 24-bit picture from unpadded top-down rows into a bottom-up DIB, moving each pixel to
 * where its EXIF orientation shows it.
 */
#include <cstring>
#include "decode.h"

namespace kx::imaging {

// width and height are the stored sides, before any turn. dibBits needs dibStride(shownWidth) *
// shownHeight bytes; padding at the row ends is left unwritten.
void orientInto(const std::uint8_t* stored, std::uint32_t width, std::uint32_t height,
                int orientation, std::uint8_t* dibBits) {
    const bool swap = orientationSwapsSides(orientation);
    const std::uint32_t shownWidth = swap ? height : width;
    const std::uint32_t shownHeight = swap ? width : height;
    const std::size_t stride = dibStride(shownWidth);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = stored + std::size_t(y) * width * 3;
        for (std::uint32_t x = 0; x < width; ++x, from += 3) {
            // Where stored pixel (x, y) shows, for each EXIF orientation.
            std::uint32_t sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = width - 1 - x;
                    break;
                case 3:
                    sx = width - 1 - x;
                    sy = height - 1 - y;
                    break;
                case 4:
                    sy = height - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                // A quarter turn clockwise: in a 4 x 2 stored picture, pixel (0, 0) goes to (1,
                // 0), the top right corner of the 2 x 4 result.
                case 6:
                    sx = height - 1 - y;
                    sy = x;
                    break;
                case 7:
                    sx = height - 1 - y;
                    sy = width - 1 - x;
                    break;
                case 8:
                    sx = y;
                    sy = width - 1 - x;
                    break;
                // Orientation 1, and any value outside 2 to 8, keeps the stored position.
                default:
                    break;
            }
            // Shown row 0 is the last row in memory, because the DIB is bottom-up.
            std::uint8_t* to = dibBits + stride * (shownHeight - 1 - sy) + std::size_t(sx) * 3;
            std::memcpy(to, from, 3);
        }
    }
}

}  // namespace kx::imaging
