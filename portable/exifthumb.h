// The small JPEG picture a camera stores in a JPEG's EXIF block, found in the file's leading
// bytes, and whether it shows the same picture's shape.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

// Where the thumbnail's bytes lie within the bytes searched.
struct ExifThumbnail {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Finds the thumbnail that the second directory of the EXIF block names (its JPEG offset and
// length), when it lies wholly inside that block and starts as a JPEG. False otherwise.
bool findExifThumbnail(const std::uint8_t* data, std::size_t size, ExifThumbnail& found);

// True when a w1 x h1 and a w2 x h2 picture have the same aspect within 1 %.
bool sameAspect(std::uint32_t w1, std::uint32_t h1, std::uint32_t w2, std::uint32_t h2);

}  // namespace kx
