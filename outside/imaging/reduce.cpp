// Area-averaging reduction of a picture, done once at load (or while a GIF is converted) so
// that painting it small is a blit of a few pixels instead of a halftone pass over it whole.
#include <algorithm>
#include <cstring>
#include "decode.h"

namespace kx::imaging {
namespace {

// Keeps one reduced pixel's column sum of 8-bit values within 32 bits.
constexpr std::int32_t kMaxColumnsPerPixel = 16'000'000;
// Rows of the picture reduced between two asks whether the load is still wanted.
constexpr std::int32_t kRowsBetweenStops = 256;

}  // namespace

// Refused sizes return before the tables are built. Enlarging is refused so that every reduced
// pixel covers at least one source column and row, which keeps the divisor in addRow above zero.
AreaReducer::AreaReducer(std::int32_t width, std::int32_t height, std::int32_t reducedWidth,
                         std::int32_t reducedHeight)
    : height_(height), reducedWidth_(reducedWidth), reducedHeight_(reducedHeight) {
    // A reduced column can span one source column more than this quotient, so at most 16,000,000;
    // times 255 that is 4,080,000,000, which still fits the 32-bit sums in addRow.
    if (reducedWidth <= 0 || reducedHeight <= 0 || reducedWidth > width || reducedHeight > height ||
        width / reducedWidth >= kMaxColumnsPerPixel) {
        return;
    }
    // Source columns [first[x], first[x + 1]) make reduced column x.
    first_.resize(std::size_t(reducedWidth) + 1);
    for (std::int32_t x = 0; x <= reducedWidth; ++x) {
        // Reducing 10 columns to 4 gives the bounds 0, 2, 5, 7, 10, so spans differ by at most one
        // column and leave no gaps. The product is 64-bit because it can exceed 32 bits.
        first_[std::size_t(x)] = std::int32_t(std::int64_t(x) * width / reducedWidth);
    }
    sums_.assign(std::size_t(reducedWidth) * 3, 0);
    row_.resize(std::size_t(reducedWidth) * 3);
    bottom_ = rowEnd(0);
}

std::int32_t AreaReducer::rowEnd(std::int32_t reducedRow) const {
    return std::int32_t(std::int64_t(reducedRow + 1) * height_ / reducedHeight_);
}

// Takes source rows in order from the top. Returns the index of the reduced row this one
// completes, whose pixels stay in row_ until the next is completed, or -1 when none is.
std::int32_t AreaReducer::addRow(const std::uint8_t* pixels) {
    if (!valid() || reducedRowsDone_ >= reducedHeight_) return -1;
    std::uint64_t* sum = sums_.data();
    const std::uint8_t* p = pixels;
    for (std::int32_t x = 0; x < reducedWidth_; ++x, sum += 3) {
        std::uint32_t b = 0, g = 0, r = 0;
        for (std::int32_t column = first_[std::size_t(x)]; column < first_[std::size_t(x) + 1];
             ++column, p += 3) {
            b += p[0], g += p[1], r += p[2];
        }
        sum[0] += b, sum[1] += g, sum[2] += r;
    }
    if (++rowsSeen_ < bottom_) return -1;

    const std::int32_t top = reducedRowsDone_ == 0 ? 0 : rowEnd(reducedRowsDone_ - 1);
    sum = sums_.data();
    std::uint8_t* out = row_.data();
    for (std::int32_t x = 0; x < reducedWidth_; ++x, sum += 3, out += 3) {
        const std::uint64_t count =
            std::uint64_t(bottom_ - top) *
            std::uint64_t(first_[std::size_t(x) + 1] - first_[std::size_t(x)]);
        // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
        out[0] = std::uint8_t((sum[0] + count / 2) / count);
        out[1] = std::uint8_t((sum[1] + count / 2) / count);
        out[2] = std::uint8_t((sum[2] + count / 2) / count);
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    const std::int32_t done = reducedRowsDone_++;
    if (reducedRowsDone_ < reducedHeight_) bottom_ = rowEnd(reducedRowsDone_);
    return done;
}

DibSection reduceDib(const void* bits, std::int32_t width, std::int32_t height,
                     std::int32_t reducedWidth, std::int32_t reducedHeight,
                     const wic::StopCheck* stop) {
    if (!bits) return {};
    AreaReducer reducer(width, height, reducedWidth, reducedHeight);
    if (!reducer.valid()) return {};
    DibSection reduced = createDib(reducedWidth, reducedHeight);
    if (!reduced) return {};
    const auto* from = static_cast<const std::uint8_t*>(bits);
    auto* to = static_cast<std::uint8_t*>(reduced.bits());
    const std::size_t fromStride = dibStride(std::uint32_t(width));
    const std::size_t toStride = dibStride(std::uint32_t(reducedWidth));
    for (std::int32_t row = 0; row < height; ++row) {
        if (row % kRowsBetweenStops == 0 && stop && stop->requested()) return {};
        // Rows are bottom-up in both DIBs.
        const std::int32_t done = reducer.addRow(from + fromStride * std::size_t(height - 1 - row));
        if (done >= 0) {
            std::memcpy(to + toStride * std::size_t(reducedHeight - 1 - done), reducer.row(),
                        std::size_t(reducedWidth) * 3);
        }
    }
    return reduced;
}

}  // namespace kx::imaging
