/*
 * Recognises a picture by its leading bytes, passes it to the reader for that format, and judges
 * whether its dimensions are acceptable. The file name plays no part, and data too short for a
 * signature simply fails that test.
 */
#include "imageheader.h"

#include <algorithm>
#include <cstring>

#include "bytereader.h"
#include "imageformats.h"

namespace kx {

bool ByteReader::matches(std::size_t offset, const void* expected, std::size_t count) const {
    return has(offset, count) && std::memcmp(data_ + offset, expected, count) == 0;
}

std::optional<ImageHeader> readImageHeader(const std::uint8_t* data, std::size_t size) {
    const ByteReader bytes(data, size);
    if (bytes.matches(0, "\x89PNG\r\n\x1a\n", 8)) return readPngHeader(bytes);
    if (bytes.matches(0, "GIF87a", 6) || bytes.matches(0, "GIF89a", 6)) {
        return readGifHeader(bytes);
    }
    if (bytes.matches(0, "\xFF\xD8", 2)) return readJpegHeader(bytes);
    if (bytes.matches(0, "BM", 2)) return readBmpHeader(bytes);
    // The explicit lengths matter here, as these signatures contain zero bytes.
    if (bytes.matches(0, "II*\0", 4) || bytes.matches(0, "MM\0*", 4)) {
        return readTiffHeader(bytes);
    }
    if (bytes.matches(0, "\0\0\1\0", 4)) return readIcoHeader(bytes);
    return std::nullopt;
}

bool pictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return false;
    if (width > kMaxPicturePixels || height > kMaxPicturePixels) return false;
    const std::uint64_t pixels = width * height;  // both below 2^27: no overflow
    // 20000x5000 is exactly the limit and passes; 20000x5001 is refused.
    if (pixels > kMaxPicturePixels) return false;
    // At the present limit this holds anyway (400000000 bytes); it takes effect if the limit is
    // raised above 1073741823 pixels.
    return pixels * 4 <= 0xFFFFFFFFull;
}

}  // namespace kx
