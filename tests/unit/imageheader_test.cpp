/*
 * Checks that kx::readImageHeader tells a picture's format and size from its leading bytes. Small
 * pictures are assembled through Builder, one function per format, then handed to read as they
 * are, cut short or with single bytes overwritten. The cuts and overwrites use fixed positions, so
 * a change to one of these layouts moves the numbers in the tests too. The last test covers a
 * separate limit on the number of pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "imageheader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kx::ImageFormat;

// Appends bytes to out and returns itself so that calls can be chained. A chain on a temporary
// ends in .out, which is copied into the result before the temporary is destroyed.
class Builder {
public:
    Builder& raw(std::initializer_list<int> bytes) {
        for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    Builder& text(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        return *this;
    }
    Builder& le16(std::uint32_t v) { return raw({int(v & 0xFF), int((v >> 8) & 0xFF)}); }
    Builder& be16(std::uint32_t v) { return raw({int((v >> 8) & 0xFF), int(v & 0xFF)}); }
    Builder& le32(std::uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Builder& be32(std::uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Builder& zeros(std::size_t n) {
        out.insert(out.end(), n, 0);
        return *this;
    }
    Bytes out;
};

// Width and height end at byte 24: eight of signature, then four each for length, chunk type,
// width and height. The malformed rows pass a wrong chunk or len; the chunk's checksum is left
// out.
Bytes png(std::uint32_t w, std::uint32_t h, const char* chunk = "IHDR", std::uint32_t len = 13) {
    return Builder()
        .raw({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})
        .be32(len)
        .text(chunk)
        .be32(w)
        .be32(h)
        .raw({8, 2, 0, 0, 0})
        .out;
}

// A GIF with a global colour table of 2 entries, one extension and one image descriptor.
Bytes gif(std::uint32_t screenW, std::uint32_t screenH, std::uint32_t left, std::uint32_t top,
          std::uint32_t w, std::uint32_t h) {
    // Header and screen take 13 bytes. Bit 0x80 in the flags announces the colour table, whose two
    // entries are the six zeros, so a reader must skip those and the extension to reach the image
    // descriptor at 0x2C.
    return Builder()
        .text("GIF89a")
        .le16(screenW)
        .le16(screenH)
        .raw({0x80, 0, 0})
        .zeros(6)
        .raw({0x21, 0xF9, 4, 0, 0, 0, 0, 0})
        .raw({0x2C})
        .le16(left)
        .le16(top)
        .le16(w)
        .le16(h)
        .raw({0, 2, 2, 0x4C, 0x01, 0, 0x3B})
        .out;
}

// A segment's length counts its own two bytes but not the marker, so the 16 of APP0 is two for the
// length, four for JFIF and ten zeros. Height is stored before width, and the width ends at byte
// 46.
Bytes jpeg(std::uint32_t w, std::uint32_t h, int sof = 0xC0) {
    return Builder()
        .raw({0xFF, 0xD8})
        .raw({0xFF, 0xE0})
        .be16(16)
        .text("JFIF")
        .zeros(10)
        .raw({0xFF, 0xDB})
        .be16(4)
        .raw({0, 1})
        .raw({0xFF, 0xC4})  // a table segment whose bytes must not be read as a size
        .be16(8)
        .raw({0, 9, 9, 9, 9, 0})
        .raw({0xFF, 0xFF, sof})  // a fill byte before the marker
        .be16(11)
        .raw({8})
        .be16(h)
        .be16(w)
        .raw({1, 1, 0x11, 0})
        .raw({0xFF, 0xDA})
        .be16(8)
        .zeros(6)
        .out;
}

// The info header starts at byte 14 with its own size. Size 12 is the layout with 16-bit
// dimensions; other sizes hold 32-bit ones and are filled up with zeros after the first 16 bytes,
// so infoSize must not be below 16 there.
Bytes bmp(std::uint32_t infoSize, std::int32_t w, std::int32_t h) {
    Builder b;
    b.text("BM").le32(0).le32(0).le32(54).le32(infoSize);
    if (infoSize == 12) {
        b.le16(std::uint32_t(w)).le16(std::uint32_t(h)).le16(1).le16(24);
    } else {
        b.le32(std::uint32_t(w)).le32(std::uint32_t(h)).le16(1).le16(24).zeros(infoSize - 16);
    }
    return b.out;
}

// After the 8-byte header and a count come 12-byte entries at 10, 22 and 34. Type 3 is a 16-bit
// value, which sits in the first half of its four-byte field in both byte orders, hence the zero
// after it. Type 4 is a 32-bit value, needed for a width of 70000.
Bytes tiff(bool big, std::uint32_t w, std::uint32_t h, int widthType = 3) {
    Builder b;
    auto u16 = [&](std::uint32_t v) { big ? b.be16(v) : b.le16(v); };
    auto u32 = [&](std::uint32_t v) { big ? b.be32(v) : b.le32(v); };
    b.text(big ? "MM" : "II");
    u16(42);
    u32(8);
    u16(3);
    // ImageWidth, ImageLength, BitsPerSample.
    u16(256);
    u16(std::uint32_t(widthType));
    u32(1);
    if (widthType == 3) {
        u16(w);
        u16(0);
    } else {
        u32(w);
    }
    u16(257);
    u16(4);
    u32(1);
    u32(h);
    u16(258);
    u16(3);
    u32(1);
    u16(8);
    u16(0);
    u32(0);
    return b.out;
}

// Six bytes of header, then 16 for an entry. A dimension has one byte, so 256 is stored as 0.
Bytes ico(std::initializer_list<std::pair<int, int>> sizes) {
    Builder b;
    b.le16(0).le16(1).le16(std::uint32_t(sizes.size()));
    for (const auto& [w, h] : sizes) b.raw({w, h, 0, 0}).le16(1).le16(32).le32(40).le32(22);
    return b.out;
}

std::optional<kx::ImageHeader> read(const Bytes& bytes) {
    return kx::readImageHeader(bytes.data(), bytes.size());
}

// A GIF reports the larger of the screen and the far edge of the image: left 5 plus width 60000
// gives 60005 against a screen of 10. A negative BMP height means rows stored top-down and only
// its magnitude counts; that of INT32_MIN, 0x80000000, fits only an unsigned value. An ICO reports
// its largest area, so 256 by 2 beats 64 by 1.
TEST(ImageHeader, EachFormatReportsItsSize) {
    struct Row {
        const char* name;
        Bytes bytes;
        ImageFormat format;
        std::uint32_t width, height;
    };
    const Row rows[] = {
        {"png", png(640, 480), ImageFormat::Png, 640, 480},
        {"png, absurd size still read", png(0x7FFFFFFF, 3), ImageFormat::Png, 0x7FFFFFFF, 3},
        {"gif, image inside the screen", gif(320, 200, 10, 10, 100, 50), ImageFormat::Gif, 320,
         200},
        {"gif, image beyond the screen", gif(10, 10, 5, 0, 60000, 60000), ImageFormat::Gif, 60005,
         60000},
        {"gif, zero screen", gif(0, 0, 0, 0, 32, 16), ImageFormat::Gif, 32, 16},
        {"jpeg baseline", jpeg(1024, 768), ImageFormat::Jpeg, 1024, 768},
        {"jpeg progressive", jpeg(3, 65535, 0xC2), ImageFormat::Jpeg, 3, 65535},
        {"bmp info header", bmp(40, 200, 100), ImageFormat::Bmp, 200, 100},
        {"bmp top-down", bmp(40, 200, -100), ImageFormat::Bmp, 200, 100},
        {"bmp top-down, most negative", bmp(40, 1, INT32_MIN), ImageFormat::Bmp, 1, 0x80000000u},
        {"bmp v5 header", bmp(124, 7, 9), ImageFormat::Bmp, 7, 9},
        {"bmp core header", bmp(12, 64, 32), ImageFormat::Bmp, 64, 32},
        {"tiff little-endian", tiff(false, 300, 200), ImageFormat::Tiff, 300, 200},
        {"tiff big-endian", tiff(true, 300, 200), ImageFormat::Tiff, 300, 200},
        {"tiff long width", tiff(true, 70000, 5, 4), ImageFormat::Tiff, 70000, 5},
        {"ico, largest entry", ico({{16, 16}, {48, 48}, {32, 32}}), ImageFormat::Ico, 48, 48},
        {"ico, 0 is 256", ico({{16, 16}, {0, 0}}), ImageFormat::Ico, 256, 256},
        {"ico, largest by area", ico({{64, 1}, {0, 2}, {8, 8}}), ImageFormat::Ico, 256, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto header = read(row.bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->format, row.format);
        EXPECT_EQ(header->width, row.width);
        EXPECT_EQ(header->height, row.height);
    }
}

TEST(ImageHeader, GifScreenStandsWhenTheImageIsCutOff) {
    Bytes bytes = gif(320, 200, 0, 0, 5000, 5000);
    bytes.resize(13);  // header and screen only
    const auto header = read(bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 320u);
    EXPECT_EQ(header->height, 200u);
}

TEST(ImageHeader, EveryTruncationIsRefusedOrSafe) {
    // Cut each picture at every length below the bytes its size needs: no result, no over-read
    // (the copy is exactly the cut length, so ASan sees any read past it).
    struct Row {
        const char* name;
        Bytes bytes;
        std::size_t needed;
    };
    // One byte less than needed has to fail. TIFF and ICO need their whole entry table, 8 + 2 + 3
    // * 12 = 46 and 6 + 2 * 16 = 38 bytes, although the TIFF height is already complete at byte
    // 34.
    const Row rows[] = {
        {"png", png(1, 1), 24},
        {"jpeg", jpeg(1, 1), 46},
        {"bmp", bmp(40, 1, 1), 26},
        {"bmp core", bmp(12, 1, 1), 22},
        {"tiff", tiff(false, 1, 1), 46},
        {"ico", ico({{1, 1}, {2, 2}}), 38},
        {"gif", gif(1, 1, 0, 0, 1, 1), 13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(read(row.bytes).has_value());
        for (std::size_t cut = 0; cut < row.needed; ++cut) {
            SCOPED_TRACE(cut);
            const Bytes shorter(row.bytes.begin(), row.bytes.begin() + std::ptrdiff_t(cut));
            EXPECT_FALSE(read(shorter).has_value());
        }
        const Bytes enough(row.bytes.begin(), row.bytes.begin() + std::ptrdiff_t(row.needed));
        EXPECT_TRUE(read(enough).has_value());
    }
}

TEST(ImageHeader, MalformedHeadersAreRefused) {
    Bytes jpegBadLength = jpeg(10, 10);
    jpegBadLength[5] = 1;  // APP0 length 1 is below its own two bytes
    Bytes jpegNoFill = jpeg(10, 10);
    jpegNoFill[2] = 0x00;  // a segment must start with 0xFF
    // The frame marker after the scan must not be found, since the search ends at the scan.
    const Bytes jpegScanFirst =
        Builder().raw({0xFF, 0xD8, 0xFF, 0xDA}).be16(8).zeros(6).raw({0xFF, 0xC0}).out;
    const Bytes jpegEnd = Builder().raw({0xFF, 0xD8, 0xFF, 0xD9}).out;
    // Restart markers carry no length, so a reader must not take the bytes of the next marker for
    // one.
    const Bytes jpegRestarts = Builder().raw({0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xD1}).out;
    Bytes tiffIfdInHeader = tiff(false, 1, 1);
    // Lowest byte of the little-endian directory offset: 8 becomes 2, inside the 8-byte header.
    tiffIfdInHeader[4] = 2;
    Bytes tiffIfdBeyond = tiff(true, 1, 1);
    // In big-endian order byte 4 is the highest, so the offset becomes 0xFF000008.
    tiffIfdBeyond[4] = 0xFF;
    Bytes tiffNoEntries = tiff(false, 1, 1);
    tiffNoEntries[8] = 0;
    Bytes tiffNoHeight = tiff(false, 1, 1);
    tiffNoHeight[22] = 0x02;  // tag 257 becomes 258
    Bytes tiffManyEntries = tiff(false, 1, 1);
    // The count becomes 65535, and that many 12-byte entries would need 786420 bytes.
    tiffManyEntries[8] = 0xFF;
    tiffManyEntries[9] = 0xFF;
    Bytes bmpNegativeWidth = bmp(40, -5, 5);
    Bytes bmpOddInfoSize = bmp(40, 5, 5);
    bmpOddInfoSize[14] = 13;
    Bytes icoManyEntries = ico({{16, 16}});
    // 255 entries would need 6 + 255 * 16 = 4086 bytes; the file has 22.
    icoManyEntries[4] = 0xFF;
    const Bytes icoNoEntries = ico({});
    const struct {
        const char* name;
        Bytes bytes;
    } rows[] = {
        {"empty", {}},
        {"random text", Builder().text("hello, world, this is not a picture").out},
        {"png with another first chunk", png(1, 1, "IDAT")},
        {"png IHDR with a wrong length", png(1, 1, "IHDR", 12)},
        {"jpeg segment length below 2", jpegBadLength},
        {"jpeg without a marker", jpegNoFill},
        {"jpeg scan before any frame", jpegScanFirst},
        {"jpeg end before any frame", jpegEnd},
        {"jpeg of restart markers only", jpegRestarts},
        {"jpeg of fill bytes only", Builder().raw({0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF}).out},
        {"tiff ifd inside the header", tiffIfdInHeader},
        {"tiff ifd beyond the file", tiffIfdBeyond},
        {"tiff ifd with no entries", tiffNoEntries},
        {"tiff without a height", tiffNoHeight},
        {"tiff ifd claims more entries than the file", tiffManyEntries},
        {"bmp negative width", bmpNegativeWidth},
        {"bmp unknown info size", bmpOddInfoSize},
        {"ico claims more entries than the file", icoManyEntries},
        {"ico with no entries", icoNoEntries},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(read(row.bytes).has_value());
    }
    // A null pointer is refused even when the length claims data.
    EXPECT_FALSE(kx::readImageHeader(nullptr, 100).has_value());
}

TEST(ImageHeader, GifExtensionRunningOffTheEndLeavesTheScreenSize) {
    // Without a colour table the extension starts at byte 13. Its block claims 255 bytes where one
    // is left.
    const Bytes bytes =
        Builder().text("GIF89a").le16(8).le16(9).raw({0, 0, 0, 0x21, 0xFE, 0xFF, 1}).out;
    const auto header = read(bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 8u);
    EXPECT_EQ(header->height, 9u);
}

// The plain product can't be trusted: 2^33 times 2^33 is 2^66, which wraps to 0 in 64 bits and
// would look small. The largest 32-bit values still multiply without wrapping and are simply
// beyond the limit.
TEST(PictureSize, Limits) {
    struct Row {
        const char* name;
        std::uint64_t width, height;
        bool allowed;
    };
    const Row rows[] = {
        {"ordinary", 6000, 4000, true},
        {"at the pixel limit", 10000, 10000, true},
        {"one row beyond", 10000, 10001, false},
        {"zero width", 0, 10, false},
        {"zero height", 10, 0, false},
        {"one by one", 1, 1, true},
        {"a single long row", kx::kMaxPicturePixels, 1, true},
        {"width beyond the limit", kx::kMaxPicturePixels + 1, 1, false},
        {"product overflows 64 bits", 1ull << 33, 1ull << 33, false},
        {"largest 32-bit values", 0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::pictureSizeAllowed(row.width, row.height), row.allowed);
    }
}

}  // namespace
