// JPEG and TIFF keep their sizes at places found by walking the file's own structure.
#include "imageformats.h"

namespace kx {
namespace {

bool isStartOfFrame(std::uint32_t marker) {
    // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(std::uint32_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

}  // namespace

std::optional<ImageHeader> readJpegHeader(const ByteReader& bytes) {
    std::size_t at = 2;
    std::uint32_t b = 0;
    for (;;) {
        if (!bytes.u8(at, b) || b != 0xFF) return std::nullopt;
        while (bytes.u8(at, b) && b == 0xFF) ++at;  // fill bytes before the marker
        std::uint32_t marker = 0;
        if (!bytes.u8(at, marker)) return std::nullopt;
        ++at;
        if (isStandalone(marker)) continue;
        // The scan or the end before any frame header: not a picture we can size.
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;
        std::uint32_t length = 0;
        if (!bytes.u16be(at, length) || length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            std::uint32_t height = 0, width = 0;
            if (length < 7 || !bytes.u16be(at + 3, height) || !bytes.u16be(at + 5, width)) {
                return std::nullopt;
            }
            return ImageHeader{ImageFormat::Jpeg, width, height};
        }
        at += length;
    }
}

std::optional<ImageHeader> readTiffHeader(const ByteReader& bytes) {
    std::uint32_t order = 0;
    bytes.u8(0, order);
    const bool big = order == 'M';
    std::uint32_t ifd = 0, count = 0;
    if (!bytes.u32(4, big, ifd) || ifd < 8 || !bytes.u16(ifd, big, count) || count == 0) {
        return std::nullopt;
    }
    constexpr std::size_t kEntrySize = 12;
    if (!bytes.has(std::size_t(ifd) + 2, kEntrySize * count)) return std::nullopt;
    std::optional<std::uint32_t> width, height;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t(ifd) + 2 + kEntrySize * i;
        std::uint32_t tag = 0, type = 0, values = 0, value = 0;
        bytes.u16(entry, big, tag);
        bytes.u16(entry + 2, big, type);
        bytes.u32(entry + 4, big, values);
        if ((tag != 256 && tag != 257) || values == 0) continue;
        if (type == 3) {  // SHORT: left-justified in the value field
            bytes.u16(entry + 8, big, value);
        } else if (type == 4) {  // LONG
            bytes.u32(entry + 8, big, value);
        } else {
            continue;
        }
        (tag == 256 ? width : height) = value;
    }
    if (!width || !height) return std::nullopt;
    return ImageHeader{ImageFormat::Tiff, *width, *height};
}

}  // namespace kx
