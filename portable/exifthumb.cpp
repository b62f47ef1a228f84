/*
 * Locates the JPEG thumbnail in a JPEG's EXIF segment from headers alone, and compares picture
 * shapes in integers. findExifThumbnail walks the segments to the first EXIF one and hands its
 * TIFF part to findInTiff, whose answer is final. Offsets in that part count from its own start,
 * so they are checked against its size as well as against the buffer. The result is written only
 * on success.
 */
#include "exifthumb.h"

#include "bytereader.h"

namespace kx {
namespace {

constexpr std::uint32_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint32_t kThumbnailLengthTag = 0x0202;
constexpr std::uint32_t kLongType = 4;
constexpr std::uint32_t kMaxEntries = 512;

// The thumbnail inside one EXIF block's TIFF structure (tiff..tiff+size).
bool findInTiff(const ByteReader& file, std::size_t tiff, std::size_t size, ExifThumbnail& found) {
    std::uint32_t order = 0, magic = 0, first = 0;
    if (size < 8 || !file.u16be(tiff, order)) return false;
    // Both order marks are two equal bytes, so reading them big-endian works before the byte order
    // is known.
    if (order != 0x4949 && order != 0x4D4D) return false;
    const bool big = order == 0x4D4D;
    auto u16 = [&](std::size_t at, std::uint32_t& out) {
        return at + 2 <= size && file.u16(tiff + at, big, out);
    };
    auto u32 = [&](std::size_t at, std::uint32_t& out) {
        return at + 4 <= size && file.u32(tiff + at, big, out);
    };
    if (!u16(2, magic) || magic != 42 || !u32(4, first)) return false;
    // The first directory, then the one after it, which describes the thumbnail.
    std::uint32_t entries = 0, second = 0;
    if (!u16(first, entries) || entries > kMaxEntries) return false;
    // The link to the next directory follows the 12-byte entries: with first = 8 and 2 entries it
    // is at 8 + 2 + 24 = 34. Zero means there is no second directory.
    if (!u32(std::size_t(first) + 2 + std::size_t(entries) * 12, second) || second == 0)
        return false;
    if (second == first || !u16(second, entries) || entries > kMaxEntries) return false;
    std::uint32_t offset = 0, length = 0;
    bool haveOffset = false, haveLength = false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(second) + 2 + std::size_t(i) * 12;
        std::uint32_t tag = 0, type = 0, count = 0, value = 0;
        if (!u16(entry, tag) || !u16(entry + 2, type) || !u32(entry + 4, count) ||
            !u32(entry + 8, value))
            return false;
        if (tag != kThumbnailOffsetTag && tag != kThumbnailLengthTag) continue;
        // A single 32-bit number fits in the entry's value field, so value is the number itself,
        // not an offset to it.
        if (type != kLongType || count != 1) return false;
        if (tag == kThumbnailOffsetTag) offset = value, haveOffset = true;
        if (tag == kThumbnailLengthTag) length = value, haveLength = true;
    }
    // offset is tested before the subtraction, because size - offset would wrap round if offset
    // were larger.
    if (!haveOffset || !haveLength || length < 4 || offset > size || length > size - offset)
        return false;
    std::uint32_t start = 0;
    if (!file.u16be(tiff + offset, start) || start != 0xFFD8) return false;
    found.offset = tiff + offset;
    found.size = length;
    return true;
}

}  // namespace

bool findExifThumbnail(const std::uint8_t* data, std::size_t size, ExifThumbnail& found) {
    const ByteReader file(data, size);
    std::uint32_t start = 0;
    if (!file.u16be(0, start) || start != 0xFFD8) return false;
    std::size_t at = 2;
    for (;;) {
        std::uint32_t marker = 0, length = 0;
        if (!file.u16be(at, marker) || (marker >> 8) != 0xFF) return false;
        if ((marker & 0xFF) == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xFFDA || marker == 0xFFD9) return false;  // no metadata after these
        if (!file.u16be(at + 2, length) || length < 2 || !file.has(at + 2, length)) return false;
        static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
        // length counts its own 2 bytes, so 8 is the least that holds the 6-byte mark, and the
        // TIFF part gets length - 8 bytes.
        if (marker == 0xFFE1 && length >= 2 + sizeof kExif &&
            file.matches(at + 4, kExif, sizeof kExif)) {
            return findInTiff(file, at + 4 + sizeof kExif, length - 2 - sizeof kExif, found);
        }
        at += 2 + length;
    }
}

bool sameAspect(std::uint32_t w1, std::uint32_t h1, std::uint32_t w2, std::uint32_t h2) {
    if (w1 == 0 || h1 == 0 || w2 == 0 || h2 == 0) return false;
    // |w1/h1 - w2/h2| <= 1 % of w1/h1, in integers: |w1*h2 - w2*h1| * 100 <= w1*h2.
    const std::uint64_t a = std::uint64_t(w1) * h2, b = std::uint64_t(w2) * h1;
    const std::uint64_t difference = a > b ? a - b : b - a;
    // The tolerance is relative to the first picture: 6000x4000 against 160x120 gives a = 720000
    // and b = 640000, and 8000000 > 720000, so false.
    return difference * 100 <= a;
}

}  // namespace kx
