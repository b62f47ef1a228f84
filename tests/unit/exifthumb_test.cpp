#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exifthumb.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {  // little-endian TIFF
    b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// A JPEG start whose EXIF block holds IFD0 (no entries) and IFD1 naming a thumbnail of
// thumbSize bytes at thumbOffset (from the TIFF start); the thumbnail bytes follow IFD1.
struct Options {
    std::uint32_t offsetTagType = 4;
    std::int64_t thumbOffset = -1;  // -1: right after IFD1
    std::uint32_t thumbSize = 16;
    bool secondDirectory = true;
    bool jpegThumb = true;
    std::uint32_t blockCut = 0;  // bytes cut off the end of the EXIF block
};
Bytes jpegWithThumbnail(const Options& o) {
    Bytes tiff = {'I', 'I'};
    put16(tiff, 42);
    put32(tiff, 8);
    put16(tiff, 0);                           // IFD0: no entries
    put32(tiff, o.secondDirectory ? 14 : 0);  // next directory
    put16(tiff, 2);                           // IFD1 at 14
    const std::uint32_t after = 14 + 2 + 2 * 12 + 4;
    const std::uint32_t at = o.thumbOffset < 0 ? after : std::uint32_t(o.thumbOffset);
    put16(tiff, 0x0201), put16(tiff, o.offsetTagType), put32(tiff, 1), put32(tiff, at);
    put16(tiff, 0x0202), put16(tiff, 4), put32(tiff, 1), put32(tiff, o.thumbSize);
    put32(tiff, 0);
    Bytes thumb(o.thumbSize, 0x55);
    if (o.jpegThumb) thumb[0] = 0xFF, thumb[1] = 0xD8;
    tiff.insert(tiff.end(), thumb.begin(), thumb.end());
    tiff.resize(tiff.size() - o.blockCut);

    Bytes file = {0xFF, 0xD8, 0xFF, 0xE1};
    const std::size_t length = 2 + 6 + tiff.size();
    file.push_back(std::uint8_t(length >> 8)), file.push_back(std::uint8_t(length));
    for (char c : std::string("Exif\0\0", 6)) file.push_back(std::uint8_t(c));
    file.insert(file.end(), tiff.begin(), tiff.end());
    file.insert(file.end(), {0xFF, 0xDA, 0, 2});
    return file;
}

TEST(ExifThumbnail, FoundOnlyWhollyInsideItsBlockAndAsAJpeg) {
    struct Row {
        const char* name;
        Options options;
        bool found;
    };
    const Row rows[] = {
        {"thumbnail after the second directory", {}, true},
        {"no second directory", {.secondDirectory = false}, false},
        {"offset of a wrong type", {.offsetTagType = 3}, false},
        {"not a JPEG", {.jpegThumb = false}, false},
        {"runs past the block", {.blockCut = 4}, false},
        {"offset beyond the block", {.thumbOffset = 60000}, false},
        {"length that wraps", {.thumbSize = 0xFFFFFFF0u}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options options = row.options;
        if (options.thumbSize > 1000) {
            // Only the tag says so; the bytes are the usual 16.
            Bytes file = jpegWithThumbnail(Options{});
            const std::size_t tag = 4 + 2 + 6 + 14 + 2 + 12 + 8;
            file[tag] = 0xF0, file[tag + 1] = file[tag + 2] = file[tag + 3] = 0xFF;
            kx::ExifThumbnail found;
            EXPECT_EQ(kx::findExifThumbnail(file.data(), file.size(), found), row.found);
            continue;
        }
        const Bytes file = jpegWithThumbnail(options);
        kx::ExifThumbnail found;
        ASSERT_EQ(kx::findExifThumbnail(file.data(), file.size(), found), row.found);
        if (!row.found) continue;
        EXPECT_EQ(found.size, 16u);
        EXPECT_EQ(file[found.offset], 0xFF);
        EXPECT_EQ(file[found.offset + 1], 0xD8);
        EXPECT_LE(found.offset + found.size, file.size());
    }
    // Every cut of a good file: nothing read past the end, nothing found in a cut block.
    const Bytes file = jpegWithThumbnail(Options{});
    for (std::size_t cut = 0; cut < file.size() - 4; ++cut) {
        kx::ExifThumbnail found;
        EXPECT_FALSE(kx::findExifThumbnail(file.data(), cut, found)) << cut;
    }
}

TEST(ExifThumbnail, SameAspectWithinOnePercent) {
    struct Row {
        std::uint32_t w1, h1, w2, h2;
        bool same;
    };
    const Row rows[] = {
        {6000, 4000, 160, 107, true},   // 1.5 against 1.495
        {6000, 4000, 160, 120, false},  // 4:3 thumbnail of a 3:2 photo
        {4000, 3000, 160, 120, true},  {4000, 3000, 160, 90, false}, {1000, 1000, 101, 100, true},
        {1000, 1000, 102, 100, false}, {0, 100, 10, 10, false},      {100, 100, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w2) + "x" + std::to_string(row.h2));
        EXPECT_EQ(kx::sameAspect(row.w1, row.h1, row.w2, row.h2), row.same);
    }
}

}  // namespace
