/*
 * Checks how GIF and icon files are judged from their structure before a picture is accepted.
 * Small builders put the files together byte by byte, so a row can declare any size without
 * holding the pixels for it. walkGif fills a GifLayout, which firstFrameGif then uses to cut out a
 * file with one image; judgeIco compares each icon entry with the header of the picture it points
 * to.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "wholepicture.h"

namespace {

using Bytes = std::string;

// GIF, icon and bitmap numbers are stored with the low byte first; PNG uses the opposite order and
// does not go through here.
void put16(Bytes& out, unsigned v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void put32(Bytes& out, std::uint32_t v) { put16(out, v & 0xFFFF), put16(out, v >> 16); }

Bytes screen(unsigned width, unsigned height) {
    Bytes out = "GIF89a";
    put16(out, width), put16(out, height);
    out += '\x80';  // a global table of two colours
    out += Bytes(2, '\0');
    // The length is given because the bytes begin with zeros, where a conversion from the bare
    // literal would stop and lose the colour table.
    return out + Bytes("\0\0\0\xFF\xFF\xFF", 6);
}

// One image: descriptor, no local table, data of one pixel (clear, 0, end).
Bytes image(unsigned width, unsigned height, unsigned left = 0) {
    Bytes out = "\x2C";
    put16(out, left), put16(out, 0), put16(out, width), put16(out, height);
    out += '\0';
    // The data stay the same whatever size is declared, so the accepted rows show that the walk
    // goes by descriptors and block lengths and does not count pixels.
    return out + Bytes("\x02\x02\x44\x01\x00", 5);
}

Bytes comment(std::size_t blocks) {
    Bytes out = "\x21\xFE";
    // A block is its length byte, 255, and as many characters. 300 blocks come to 300 * 256 =
    // 76,800 bytes, which puts the next image far from the start of the file.
    for (std::size_t i = 0; i < blocks; ++i) out += '\xFF' + Bytes(255, 'c');
    return out + '\0';
}

// Points into the string passed in, which must live as long as the pointer is used.
const auto* u8(const Bytes& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

// The size covers the screen and the images: one 10 wide at left 5 on a screen of width 4 gives
// 15. A later image that is too large refuses the whole file, 10000 * 10001 pixels already being
// too many. Damage after a complete first image is tolerated and only complete images are counted,
// but without a complete first one the file is refused.
TEST(WholePicture, GifIsJudgedByEveryImage) {
    struct Row {
        const char* name;
        Bytes file;
        bool accepted;
        std::uint32_t width, height;
        std::size_t frames;
    };
    const Bytes first = screen(4, 3) + image(2, 2);
    const Row rows[] = {
        {"one small image", first + ";", true, 4, 3, 1},
        {"frames after the first", first + image(1, 1) + image(3, 3) + ";", true, 4, 3, 3},
        {"image reaching beyond the screen", screen(4, 3) + image(10, 2, 5) + ";", true, 15, 3, 1},
        {"a later image over the limit", first + image(10000, 10001) + ";", false, 0, 0, 0},
        {"an image over the limit after a long comment",
         first + comment(300) + image(20000, 20000) + ";", false, 0, 0, 0},
        {"a first image after a long comment", screen(4, 3) + comment(300) + image(2, 2) + ";",
         true, 4, 3, 1},
        {"first image over the limit", screen(1, 1) + image(10001, 10000) + ";", false, 0, 0, 0},
        {"screen over the limit", screen(60000, 60000) + image(1, 1) + ";", false, 0, 0, 0},
        {"cut after the first image", first, true, 4, 3, 1},
        {"cut inside a later image", first + image(1, 1).substr(0, 6), true, 4, 3, 1},
        {"garbage after the first image", first + "xyz", true, 4, 3, 1},
        {"no image", screen(4, 3) + comment(1) + ";", false, 0, 0, 0},
        {"first image cut short", screen(4, 3) + image(2, 2).substr(0, 12), false, 0, 0, 0},
        {"not a GIF", "GIF90a" + first.substr(6), false, 0, 0, 0},
        {"empty", "", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kx::GifLayout layout;
        ASSERT_EQ(kx::walkGif(u8(row.file), row.file.size(), layout), row.accepted);
        // The layout is compared only for accepted files; the zeros in the refused rows are
        // fillers.
        if (!row.accepted) continue;
        EXPECT_EQ(layout.width, row.width);
        EXPECT_EQ(layout.height, row.height);
        EXPECT_EQ(layout.frames, row.frames);
    }
}

// The short file is everything up to the end of the first image, comment included, plus the
// closing ";". Walking it again shows that it is a GIF in its own right.
TEST(WholePicture, FirstFrameFileEndsAfterTheFirstImage) {
    const Bytes head = screen(4, 3) + comment(1) + image(2, 2);
    const Bytes file = head + image(3, 3) + comment(2) + ";";
    kx::GifLayout layout;
    ASSERT_TRUE(kx::walkGif(u8(file), file.size(), layout));
    const Bytes alone = kx::firstFrameGif(u8(file), file.size(), layout);
    EXPECT_EQ(alone, head + ";");
    kx::GifLayout again;
    ASSERT_TRUE(kx::walkGif(u8(alone), alone.size(), again));
    EXPECT_EQ(again.frames, 1u);
    // The layout came from the full file, so its first image ends beyond 10 bytes; the result must
    // be empty rather than a read past the given length.
    EXPECT_EQ(kx::firstFrameGif(u8(file), 10, layout), "") << "layout beyond the bytes";
}

Bytes png(std::uint32_t width, std::uint32_t height) {
    // Signature, chunk length and chunk name make 16 bytes, again with an explicit length because
    // of the zeros among them.
    Bytes out("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (std::uint32_t v : {width, height}) {
        // Shifting from 24 down to 0 writes the high byte first, as PNG requires: 256 becomes 0,
        // 0, 1, 0.
        for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift & 0xFF);
    }
    return out + Bytes("\x08\x02\0\0\0\0\0\0\0", 9);
}

// A bitmap header of 40 bytes: three numbers of 4 bytes and 28 zeros. In an icon the height covers
// the picture and its mask, so callers pass twice the side, 64 for a picture of 32.
Bytes bitmapInfo(std::int32_t width, std::int32_t height) {
    Bytes out;
    put32(out, 40), put32(out, std::uint32_t(width)), put32(out, std::uint32_t(height));
    return out + Bytes(28, '\0');
}

// An icon file: entries of declared sizes (0 = 256) holding the given pictures.
Bytes ico(const std::vector<std::pair<unsigned, Bytes>>& entries) {
    Bytes out;
    put16(out, 0), put16(out, 1), put16(out, unsigned(entries.size()));
    // Pictures start after the 6-byte header and 16 bytes per entry: with two entries at 38, and a
    // second one behind a 40-byte bitmap header at 78.
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (const auto& [side, picture] : entries) {
        // The side is stored in one byte, so 256 has to be written as 0.
        out += char(side & 0xFF), out += char(side & 0xFF), out += Bytes(2, '\0');
        put16(out, 1), put16(out, 32), put32(out, std::uint32_t(picture.size())),
            put32(out, offset);
        offset += std::uint32_t(picture.size());
    }
    for (const auto& entry : entries) out += entry.second;
    return out;
}

// The picture's own header decides, and it must not exceed what its entry declares: a PNG of 257 x
// 256 under an entry of 256 is refused. One bad entry refuses the file even if the others are
// fine, and so does a picture that runs past the end of the file. Among good entries the largest
// is reported.
TEST(WholePicture, IconIsJudgedByThePicturesItHolds) {
    struct Row {
        const char* name;
        Bytes file;
        bool accepted;
        std::uint32_t width, height;
    };
    const Row rows[] = {
        {"bitmap entry", ico({{32, bitmapInfo(32, 64)}}), true, 32, 32},
        {"PNG entry of 256", ico({{0, png(256, 256)}}), true, 256, 256},
        {"largest of two", ico({{16, bitmapInfo(16, 32)}, {48, png(48, 48)}}), true, 48, 48},
        {"PNG larger than its entry says", ico({{0, png(9000, 9000)}}), false, 0, 0},
        {"bitmap larger than its entry says", ico({{16, bitmapInfo(64, 128)}}), false, 0, 0},
        {"second entry lies", ico({{16, bitmapInfo(16, 32)}, {0, png(257, 256)}}), false, 0, 0},
        {"entry beyond the file", ico({{16, bitmapInfo(16, 32)}}).substr(0, 30), false, 0, 0},
        {"no entries", ico({}), false, 0, 0},
        {"not an icon", "\x00\x00\x02\x00" + ico({{16, bitmapInfo(16, 32)}}).substr(4), false, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kx::ImageHeader largest{};
        ASSERT_EQ(kx::judgeIco(u8(row.file), row.file.size(), largest), row.accepted);
        if (!row.accepted) continue;
        EXPECT_EQ(largest.width, row.width);
        EXPECT_EQ(largest.height, row.height);
    }
}

}  // namespace
