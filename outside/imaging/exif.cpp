// The orientation tag of a JPEG's EXIF block, read from the file's leading bytes (the
// system's decoder here offers no metadata for JPEGs).
#include "wic.h"

namespace kx::wic {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

std::uint32_t big16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

// The TIFF structure inside the EXIF block: byte order, first directory, its entries.
int tiffOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto read16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | std::uint32_t(tiff[at + 1]) << 8 : big16(tiff + at);
    };
    auto read32 = [&](std::size_t at) -> std::uint32_t {
        return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
    };
    if (read16(2) != 42) return 1;
    const std::uint32_t directory = read32(4);
    if (directory > size - 2) return 1;
    const std::uint32_t entries = read16(directory);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(directory) + 2 + std::size_t(i) * 12;
        if (entry + 12 > size) return 1;
        if (read16(entry) != kOrientationTag) continue;
        if (read16(entry + 2) != kShortType || read32(entry + 4) != 1) return 1;
        const std::uint32_t value = read16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

}  // namespace

int jpegOrientation(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    std::size_t at = 2;
    // Markers before the first scan; APP1 blocks come first in practice.
    while (at + 4 <= size && data[at] == 0xFF) {
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // scan or end: no more metadata
        const std::size_t length = big16(data + at + 2);
        if (length < 2 || at + 2 + length > size) break;
        const std::uint8_t* segment = data + at + 4;
        const std::size_t segmentSize = length - 2;
        static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && segmentSize > sizeof kExif &&
            std::equal(kExif, kExif + sizeof kExif, segment)) {
            return tiffOrientation(segment + sizeof kExif, segmentSize - sizeof kExif);
        }
        at += 2 + length;
    }
    return 1;
}

}  // namespace kx::wic
