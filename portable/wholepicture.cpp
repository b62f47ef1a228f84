/*
 * Judges GIF and ICO files by walking their blocks or directory entries and reading sizes, without
 * decoding pixels. walkGif fills a GifLayout, which firstFrameGif then uses to cut the same bytes
 * down to one image, so the walk must come first and succeed. judgeIco stands apart and checks
 * each entry's picture against its directory entry. Both judges write their output while they
 * walk, so it is meaningful only when they return true.
 */
#include "wholepicture.h"

#include <algorithm>

#include "imageformats.h"

namespace kx {
namespace {

bool overLimit(std::uint64_t width, std::uint64_t height) {
    return width * height > kMaxPicturePixels;
}

}  // namespace

bool walkGif(const std::uint8_t* data, std::size_t size, GifLayout& layout) {
    const ByteReader bytes(data, size);
    if (!bytes.matches(0, "GIF87a", 6) && !bytes.matches(0, "GIF89a", 6)) return false;
    std::uint32_t screenW = 0, screenH = 0, flags = 0;
    if (!bytes.u16le(6, screenW) || !bytes.u16le(8, screenH) || !bytes.u8(10, flags)) return false;
    layout = GifLayout{};
    std::size_t at = 13;
    // The low three flag bits give the colour table's size: a value of 7 means 2 << 7 = 256
    // colours of 3 bytes, so the first block is at 13 + 768 = 781.
    if (flags & 0x80) at += 3u * (2u << (flags & 0x07));
    std::uint32_t introducer = 0;
    while (bytes.u8(at, introducer)) {
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            // A result of 0 means the sub-blocks could not be followed to their end; the walk
            // stops there and keeps the images already counted.
            const std::size_t next = skipSubBlocks(bytes, at + 2);
            if (next == 0) break;
            at = next;
        } else if (introducer == 0x2C) {  // image: descriptor, local table, code size, data
            std::uint32_t left = 0, top = 0, w = 0, h = 0, imageFlags = 0;
            if (!bytes.u16le(at + 1, left) || !bytes.u16le(at + 3, top) ||
                !bytes.u16le(at + 5, w) || !bytes.u16le(at + 7, h) || !bytes.u8(at + 9, imageFlags))
                break;
            // Every image is judged, also one cut short: a decoder would allocate for it.
            if (overLimit(w, h)) return false;
            std::size_t dataAt = at + 10;
            if (imageFlags & 0x80) dataAt += 3u * (2u << (imageFlags & 0x07));
            // One byte, the code size, stands between the tables and the image's sub-blocks, hence
            // dataAt + 1.
            const std::size_t next = bytes.has(dataAt, 1) ? skipSubBlocks(bytes, dataAt + 1) : 0;
            if (next == 0) break;
            // Only the first image shapes the canvas and the cut point; later ones are just
            // counted. A 100-wide screen with an image at left 90, width 20, gives a canvas 110
            // wide.
            if (layout.frames == 0) {
                layout.width = std::max(screenW, left + w);
                layout.height = std::max(screenH, top + h);
                layout.firstImageEnd = next;
            }
            ++layout.frames;
            at = next;
        } else {
            break;  // the trailer, or bytes that are no block
        }
    }
    // The canvas needs its own check: an image within the limit can still sit on a larger screen
    // or far from the origin.
    return layout.frames > 0 && pictureSizeAllowed(layout.width, layout.height);
}

std::string firstFrameGif(const std::uint8_t* data, std::size_t size, const GifLayout& layout) {
    if (layout.frames == 0 || layout.firstImageEnd > size) return {};
    std::string file(reinterpret_cast<const char*>(data), layout.firstImageEnd);
    // The copied part ends right after the first image's data, so the trailer byte is added to
    // close the file.
    file += '\x3B';
    return file;
}

bool judgeIco(const std::uint8_t* data, std::size_t size, ImageHeader& largest) {
    const ByteReader bytes(data, size);
    std::uint32_t reserved = 0, type = 0, count = 0;
    if (!bytes.u16le(0, reserved) || !bytes.u16le(2, type) || !bytes.u16le(4, count) ||
        reserved != 0 || type != 1 || count == 0)
        return false;
    constexpr std::size_t kEntrySize = 16;
    // With the whole directory known to be present, the entry reads in the loop need no checks of
    // their own.
    if (!bytes.has(6, kEntrySize * count)) return false;
    largest = ImageHeader{ImageFormat::Ico, 0, 0};
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + kEntrySize * i;
        std::uint32_t length = 0, offset = 0;
        bytes.u32le(entry + 8, length);
        bytes.u32le(entry + 12, offset);
        if (!bytes.has(offset, length)) return false;
        std::uint32_t w = 0, h = 0;
        // An entry may hold a complete PNG or a bare bitmap; the signature decides which header
        // gives the size.
        if (bytes.matches(offset, kPng, sizeof kPng)) {
            std::uint32_t chunk = 0;
            if (!bytes.u32be(offset + 8, chunk) || chunk != 13 ||
                !bytes.matches(offset + 12, "IHDR", 4) || !bytes.u32be(offset + 16, w) ||
                !bytes.u32be(offset + 20, h))
                return false;
        } else {
            // A bitmap's info header; its height counts the picture and its mask.
            std::uint32_t infoSize = 0;
            if (!bytes.u32le(offset, infoSize) || infoSize < 16 || !bytes.u32le(offset + 4, w) ||
                !bytes.u32le(offset + 8, h))
                return false;
            if (static_cast<std::int32_t>(w) < 0) return false;
            const auto rows = static_cast<std::int32_t>(h);
            // Halving drops the mask's rows: 64 or -64 stored rows both mean a picture 32 high.
            // The negation is done in 64 bits because the lowest 32-bit value has no positive
            // counterpart.
            h = static_cast<std::uint32_t>(rows < 0 ? -static_cast<std::int64_t>(rows) : rows) / 2;
        }
        // An entry declares at most 256 x 256 (a stored 0 is 256); a held picture larger than
        // its entry declares is refused, however small its file: decoding it would cost what
        // its own size costs.
        std::uint32_t declaredW = 0, declaredH = 0;
        bytes.u8(entry, declaredW);
        bytes.u8(entry + 1, declaredH);
        if (declaredW == 0) declaredW = 256;
        if (declaredH == 0) declaredH = 256;
        if (!pictureSizeAllowed(w, h) || w > declaredW || h > declaredH) return false;
        // The comparison is strict, so among pictures of equal area the first one is kept.
        if (std::uint64_t(w) * h > std::uint64_t(largest.width) * largest.height) {
            largest.width = w;
            largest.height = h;
        }
    }
    return true;
}

}  // namespace kx
