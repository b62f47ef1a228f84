// PNG, GIF, BMP and ICO keep their sizes at fixed places near the start of the file.
#include <algorithm>

#include "imageformats.h"

namespace kx {

std::optional<ImageHeader> readPngHeader(const ByteReader& bytes) {
    // The first chunk must be IHDR, 13 bytes long, width and height big-endian.
    std::uint32_t length = 0, width = 0, height = 0;
    if (!bytes.u32be(8, length) || length != 13 || !bytes.matches(12, "IHDR", 4) ||
        !bytes.u32be(16, width) || !bytes.u32be(20, height)) {
        return std::nullopt;
    }
    return ImageHeader{ImageFormat::Png, width, height};
}

std::optional<ImageHeader> readGifHeader(const ByteReader& bytes) {
    std::uint32_t screenW = 0, screenH = 0, flags = 0;
    if (!bytes.u16le(6, screenW) || !bytes.u16le(8, screenH) || !bytes.u8(10, flags) ||
        !bytes.has(11, 2)) {
        return std::nullopt;
    }
    ImageHeader header{ImageFormat::Gif, screenW, screenH};
    // The first image may reach beyond the logical screen; a decoder allocates for the larger
    // of the two, so the header reports that. When the first image lies beyond the bytes at
    // hand, the screen's size stands.
    std::size_t at = 13;
    if (flags & 0x80) at += 3u * (2u << (flags & 0x07));
    std::uint32_t introducer = 0;
    while (bytes.u8(at, introducer)) {
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            at = skipSubBlocks(bytes, at + 2);
            if (at == 0) break;
        } else if (introducer == 0x2C) {
            std::uint32_t left = 0, top = 0, w = 0, h = 0;
            if (bytes.u16le(at + 1, left) && bytes.u16le(at + 3, top) && bytes.u16le(at + 5, w) &&
                bytes.u16le(at + 7, h)) {
                header.width = std::max(header.width, left + w);
                header.height = std::max(header.height, top + h);
            }
            break;
        } else {
            break;  // trailer or something that is not GIF
        }
    }
    return header;
}

std::optional<ImageHeader> readBmpHeader(const ByteReader& bytes) {
    std::uint32_t infoSize = 0;
    if (!bytes.u32le(14, infoSize)) return std::nullopt;
    if (infoSize == 12) {  // the old core header: unsigned 16-bit sizes
        std::uint32_t width = 0, height = 0;
        if (!bytes.u16le(18, width) || !bytes.u16le(20, height)) return std::nullopt;
        return ImageHeader{ImageFormat::Bmp, width, height};
    }
    if (infoSize < 16 || infoSize > 1024) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    if (!bytes.u32le(18, width) || !bytes.u32le(22, height)) return std::nullopt;
    const auto signedWidth = static_cast<std::int32_t>(width);
    const auto signedHeight = static_cast<std::int32_t>(height);
    if (signedWidth < 0) return std::nullopt;
    // A negative height marks rows stored top-down; the size is its magnitude.
    const std::uint32_t rows = signedHeight < 0 ? 0u - height : height;
    return ImageHeader{ImageFormat::Bmp, width, rows};
}

std::optional<ImageHeader> readIcoHeader(const ByteReader& bytes) {
    std::uint32_t count = 0;
    if (!bytes.u16le(4, count) || count == 0) return std::nullopt;
    constexpr std::size_t kEntrySize = 16;
    if (!bytes.has(6, kEntrySize * count)) return std::nullopt;
    // A stored 0 means 256; the largest entry by area is the one a decoder would show.
    ImageHeader best{ImageFormat::Ico, 0, 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t w = 0, h = 0;
        bytes.u8(6 + kEntrySize * i, w);
        bytes.u8(7 + kEntrySize * i, h);
        if (w == 0) w = 256;
        if (h == 0) h = 256;
        if (std::uint64_t(w) * h > std::uint64_t(best.width) * best.height) {
            best.width = w;
            best.height = h;
        }
    }
    return best;
}

}  // namespace kx
