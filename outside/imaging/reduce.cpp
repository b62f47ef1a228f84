// Area-averaging reduction of a loaded picture, done once at load so that painting it small
// is a blit of a few pixels instead of a halftone pass over the whole picture.
#include <vector>
#include "decode.h"

namespace kx::imaging {
namespace {

// Keeps one reduced pixel's column sum of 8-bit values within 32 bits.
constexpr std::int32_t kMaxColumnsPerPixel = 16'000'000;

}  // namespace

DibSection reduceDib(const void* bits, std::int32_t width, std::int32_t height,
                     std::int32_t reducedWidth, std::int32_t reducedHeight) {
    if (!bits || reducedWidth <= 0 || reducedHeight <= 0 || reducedWidth > width ||
        reducedHeight > height || width / reducedWidth >= kMaxColumnsPerPixel) {
        return {};
    }
    DibSection reduced = createDib(reducedWidth, reducedHeight);
    if (!reduced) return {};
    const auto* from = static_cast<const std::uint8_t*>(bits);
    auto* to = static_cast<std::uint8_t*>(reduced.bits());
    const std::size_t fromStride = dibStride(std::uint32_t(width));
    const std::size_t toStride = dibStride(std::uint32_t(reducedWidth));

    // Source columns [first[x], first[x + 1]) make reduced column x.
    std::vector<std::int32_t> first(std::size_t(reducedWidth) + 1);
    for (std::int32_t x = 0; x <= reducedWidth; ++x) {
        first[std::size_t(x)] = std::int32_t(std::int64_t(x) * width / reducedWidth);
    }
    std::vector<std::uint64_t> sums(std::size_t(reducedWidth) * 3);
    for (std::int32_t y = 0; y < reducedHeight; ++y) {
        const std::int32_t top = std::int32_t(std::int64_t(y) * height / reducedHeight);
        const std::int32_t bottom = std::int32_t(std::int64_t(y + 1) * height / reducedHeight);
        std::fill(sums.begin(), sums.end(), 0);
        for (std::int32_t row = top; row < bottom; ++row) {
            // Rows are bottom-up in both DIBs.
            const std::uint8_t* p = from + fromStride * std::size_t(height - 1 - row);
            std::uint64_t* sum = sums.data();
            for (std::int32_t x = 0; x < reducedWidth; ++x, sum += 3) {
                std::uint32_t b = 0, g = 0, r = 0;
                for (std::int32_t column = first[std::size_t(x)];
                     column < first[std::size_t(x) + 1]; ++column, p += 3) {
                    b += p[0], g += p[1], r += p[2];
                }
                sum[0] += b, sum[1] += g, sum[2] += r;
            }
        }
        std::uint8_t* out = to + toStride * std::size_t(reducedHeight - 1 - y);
        const std::uint64_t* sum = sums.data();
        for (std::int32_t x = 0; x < reducedWidth; ++x, sum += 3, out += 3) {
            const std::uint64_t count =
                std::uint64_t(bottom - top) *
                std::uint64_t(first[std::size_t(x) + 1] - first[std::size_t(x)]);
            out[0] = std::uint8_t((sum[0] + count / 2) / count);
            out[1] = std::uint8_t((sum[1] + count / 2) / count);
            out[2] = std::uint8_t((sum[2] + count / 2) / count);
        }
    }
    return reduced;
}

}  // namespace kx::imaging
