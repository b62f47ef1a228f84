// The imaging toolkit: probing, loading, painting and freeing pictures of every format WIC
// decodes here, and refusing what it must not decode.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include "folders.h"
#include "imaging/imaging.h"
#include "imaging_fixtures.h"
#include "pixels.h"

using namespace kxtest::pictures;

namespace {

// The GIF palettes further down spell these same colours as 0xAARRGGBB, where 0xFFDC1E1E is kRed
// and 0xFFF0E614 is kYellow. A change here must be made there too, or the tests with tolerance 0
// fail.
constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kGreen = RGB(30, 200, 40);
constexpr COLORREF kBlue = RGB(30, 40, 210);
constexpr COLORREF kYellow = RGB(240, 230, 20);
// The grey expected where a picture is fully transparent; all three channels are equal, so a
// swapped red and blue would not show in it.
constexpr COLORREF kPaper = RGB(223, 223, 223);

// Four flat quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
Colour quadrants(UINT width, UINT height) {
    // Captures the sizes by value because the returned function outlives this call. Halves round
    // down: at 7 x 5 the left part is columns 0 to 2 and the top part rows 0 and 1.
    return [=](UINT x, UINT y) {
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
    };
}

// Pixel (x, y), counted from the top, of a loaded 24-bit bottom-up record.
COLORREF pixelOf(const PXBITMAP& bitmap, int x, int y) {
    // DIB rows are padded to a multiple of four bytes: 10 pixels take 30 bytes and a stride of 32,
    // 7 pixels take 21 and a stride of 24.
    const int stride = (bitmap.width * 3 + 3) & ~3;
    // The bottom row comes first in memory, so y = 0 is found height - 1 strides in. Nothing is
    // range-checked here: the record must hold a picture and x and y must lie inside it, which is
    // why callers assert the load first.
    const auto* p =
        static_cast<const BYTE*>(bitmap.bits) + stride * (bitmap.height - 1 - y) + x * 3;
    // A 24-bit DIB stores blue, green, red, so the bytes are taken in reverse for RGB.
    return RGB(p[2], p[1], p[0]);
}

// The centres of the four quadrants of a w x h picture with their expected colours.
void expectQuadrants(const PXBITMAP& bitmap, int tolerance) {
    // The probes keep clear of the borders between quadrants, where lossy compression blends
    // colours. For 40 x 30 they are (10, 7), (30, 7), (10, 22) and (30, 22), with the borders at
    // 20 and 15.
    const int w = bitmap.width, h = bitmap.height;
    const struct {
        int x, y;
        COLORREF colour;
    } probes[] = {{w / 4, h / 4, kRed},
                  {w * 3 / 4, h / 4, kGreen},
                  {w / 4, h * 3 / 4, kBlue},
                  {w * 3 / 4, h * 3 / 4, kYellow}};
    for (const auto& probe : probes) {
        const COLORREF got = pixelOf(bitmap, probe.x, probe.y);
        EXPECT_TRUE(kxtest::nearColour(got, probe.colour, tolerance))
            << "at (" << probe.x << ", " << probe.y << "): 0x" << std::hex << got;
    }
}

// Results of one probe and one load. It owns the bitmap and frees it at the end of its scope, also
// when a failed ASSERT returns early. A copy would free the same DIB twice, so it is filled
// through a reference.
struct Loaded {
    int infoResult = 0;
    // -7 is no possible size, so a probe that fails can be shown to have left the record alone.
    PXFILEINFO info{-7, -7, -7};
    int loadResult = 0;
    PXBITMAP bitmap{};
    ~Loaded() { PX_FreeBitmap(&bitmap); }
};

// Probes and loads the file as the preview does.
void probeAndLoad(const std::string& path, Loaded& out) {
    // Results are recorded rather than asserted, and the load runs even after a failed probe, so
    // the same helper serves the tests that expect refusal.
    out.infoResult = PX_FileInfo(path.c_str(), &out.info, 1);
    // 300 x 200 is the box the picture will be shown in, not the size it must have: a successful
    // load replaces width and height with the picture's own.
    PX_InitBitmap(&out.bitmap, 300, 200, 24);
    out.loadResult = PX_LoadBitmap(path.c_str(), &out.bitmap, 0, 1);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and names
// such as "a.png" can be used again without meeting another test's file.
class Imaging : public ::testing::Test {
protected:
    kxtest::TempFolder dir{"imaging"};
    std::string file(const char* name) const { return dir.path() + name; }
    std::string encoded(const char* name, const GUID& container, const std::vector<Frame>& frames) {
        const std::string path = file(name);
        std::string error;
        // ASSERT needs a function returning void, so a failed encode is only reported here. The
        // path is returned all the same, and the caller's own checks then run on a bad or absent
        // file.
        EXPECT_TRUE(encode(path, container, frames, &error)) << name << ": " << error;
        return path;
    }
};

TEST_F(Imaging, DecodesEveryFormatUprightInItsColours) {
    const UINT w = 40, h = 30;
    // WIC can decode icons but has no encoder for them, so this file is put together byte by byte
    // and checked apart from the table.
    writeBytes(file("icon.ico"), iconBytes(32, 32, kGreen));
    // The GIF row makes its palette index from the quadrant: pixel (30, 22) of 40 x 30 gives 1 * 2
    // + 1 = 3, the fourth entry, yellow. The palette order must therefore stay red, green, blue,
    // yellow.
    const struct Row {
        const char* name;
        GUID container;
        Frame frame;
        // The largest difference allowed from the quadrant colours: 0 where nothing is lost, 1 for
        // rounding 16-bit channels to 8, and more for JPEG, most of all when CMYK is converted as
        // well.
        int tolerance;
    } rows[] = {
        {"rgb.png", GUID_ContainerFormatPng, bgr24(w, h, quadrants(w, h)), 0},
        {"deep.png", GUID_ContainerFormatPng, rgb48(w, h, quadrants(w, h)), 1},
        {"photo.jpg", GUID_ContainerFormatJpeg, bgr24(w, h, quadrants(w, h)), 24},
        {"cmyk.jpg", GUID_ContainerFormatJpeg, cmyk32(w, h, quadrants(w, h)), 40},
        {"plain.bmp", GUID_ContainerFormatBmp, bgr24(w, h, quadrants(w, h)), 0},
        {"scan.tif", GUID_ContainerFormatTiff, bgr24(w, h, quadrants(w, h)), 0},
        {"indexed.gif", GUID_ContainerFormatGif,
         indexed8(w, h, {0xFFDC1E1E, 0xFF1EC828, 0xFF1E28D2, 0xFFF0E614},
                  [&](UINT x, UINT y) { return BYTE((y >= h / 2) * 2 + (x >= w / 2)); }),
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = encoded(row.name, row.container, {row.frame});
        Loaded loaded;
        probeAndLoad(path, loaded);
        ASSERT_EQ(loaded.infoResult, 1);
        EXPECT_EQ(loaded.info.width, int(w));
        EXPECT_EQ(loaded.info.height, int(h));
        ASSERT_EQ(loaded.loadResult, 1);
        EXPECT_TRUE(loaded.bitmap.flags & kPxLoadedBit);
        // The sizes are asserted, not just expected, because pixelOf works out its offsets from
        // them and expectQuadrants would otherwise sample the wrong places.
        ASSERT_EQ(loaded.bitmap.width, int(w));
        ASSERT_EQ(loaded.bitmap.height, int(h));
        EXPECT_EQ(loaded.bitmap.bitsPerPixel, 24);
        ASSERT_NE(loaded.bitmap.dib, nullptr);
        expectQuadrants(loaded.bitmap, row.tolerance);
    }
    {
        SCOPED_TRACE("icon.ico");
        Loaded loaded;
        probeAndLoad(file("icon.ico"), loaded);
        ASSERT_EQ(loaded.loadResult, 1);
        EXPECT_EQ(loaded.bitmap.width, 32);
        EXPECT_EQ(loaded.bitmap.height, 32);
        // The icon is one flat colour, so its centre pixel speaks for the whole.
        EXPECT_TRUE(kxtest::nearColour(pixelOf(loaded.bitmap, 16, 16), kGreen, 0));
    }
}

TEST_F(Imaging, ReportsTheFilesOwnDepth) {
    const struct {
        const char* name;
        GUID container;
        Frame frame;
        // The depth of the frame as stored, not of the loaded DIB, which has 24 bits whatever the
        // source: the 48-bit PNG must report 48 and the palette GIF 8.
        int bits;
    } rows[] = {
        {"rgb.png", GUID_ContainerFormatPng, bgr24(8, 8, quadrants(8, 8)), 24},
        {"deep.png", GUID_ContainerFormatPng, rgb48(8, 8, quadrants(8, 8)), 48},
        {"indexed.gif", GUID_ContainerFormatGif,
         indexed8(8, 8, {0xFF000000, 0xFFFFFFFF}, [](UINT x, UINT) { return BYTE(x & 1); }), 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = encoded(row.name, row.container, {row.frame});
        PXFILEINFO info{};
        ASSERT_EQ(PX_FileInfo(path.c_str(), &info, 1), 1);
        EXPECT_EQ(info.bitsPerPixel, row.bits);
    }
}

TEST_F(Imaging, TransparencyIsLaidOverThePaneGrey) {
    // Columns 0 to 9 have alpha 0 and the rest 255, over black everywhere. A decoder that merely
    // dropped the alpha channel would give 0, 0, 0 at (2, 5) instead of the grey.
    const std::string path = encoded("alpha.png", GUID_ContainerFormatPng,
                                     {bgra32(
                                         20, 10, [](UINT, UINT) { return RGB(0, 0, 0); },
                                         [](UINT x, UINT) { return BYTE(x < 10 ? 0 : 255); })});
    Loaded loaded;
    probeAndLoad(path, loaded);
    ASSERT_EQ(loaded.loadResult, 1);
    EXPECT_EQ(pixelOf(loaded.bitmap, 2, 5), kPaper);
    EXPECT_EQ(pixelOf(loaded.bitmap, 15, 5), RGB(0, 0, 0));
}

// Fitted into the 300 x 200 box in proportion, 20000 x 1 would be 300 / 20000 of a pixel high. The
// load must still succeed and keep the full-size picture.
TEST_F(Imaging, ExtremeAspectPicturesKeepBothEnds) {
    const struct {
        const char* name;
        UINT w, h;
    } rows[] = {{"wide.png", 20000, 1}, {"tall.png", 1, 20000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One coordinate is 0 throughout in either shape, so x + y is the distance along the
        // strip. It turns from red to blue at 20001 / 2 = 10000, and the two corner probes are the
        // strip's two ends.
        const UINT w = row.w, h = row.h;
        const std::string path = encoded(
            row.name, GUID_ContainerFormatPng,
            {bgr24(w, h, [=](UINT x, UINT y) { return x + y < (w + h) / 2 ? kRed : kBlue; })});
        Loaded loaded;
        probeAndLoad(path, loaded);
        ASSERT_EQ(loaded.loadResult, 1);
        ASSERT_EQ(loaded.bitmap.width, int(w));
        ASSERT_EQ(loaded.bitmap.height, int(h));
        EXPECT_EQ(pixelOf(loaded.bitmap, 0, 0), kRed);
        EXPECT_EQ(pixelOf(loaded.bitmap, int(w) - 1, int(h) - 1), kBlue);
    }
}

TEST_F(Imaging, AnimatedGifGivesItsFirstFrame) {
    // Both frames have the same size and palette and differ only in their index, 0 for red and 1
    // for blue, so the colour alone tells which frame was decoded.
    const std::vector<WICColor> palette = {0xFFDC1E1E, 0xFF1E28D2};
    const std::string path =
        encoded("anim.gif", GUID_ContainerFormatGif,
                {indexed8(16, 16, palette, [](UINT, UINT) { return BYTE(0); }),
                 indexed8(16, 16, palette, [](UINT, UINT) { return BYTE(1); })});
    Loaded loaded;
    probeAndLoad(path, loaded);
    ASSERT_EQ(loaded.loadResult, 1);
    EXPECT_EQ(pixelOf(loaded.bitmap, 8, 8), kRed);
}

TEST_F(Imaging, ExifOrientationShowsJpegsUpright) {
    // Stored 40 x 20: red left half, blue right half, top row band green.
    const UINT w = 40, h = 20;
    // The pattern is uneven both ways, a green band 4 rows high and a red half on the left, so
    // turns and mirrorings put the two marks in different places.
    const Colour stored = [](UINT x, UINT y) { return y < 4 ? kGreen : (x < 20 ? kRed : kBlue); };
    const std::string plain = encoded("plain.jpg", GUID_ContainerFormatJpeg, {bgr24(w, h, stored)});
    const auto bytes = readBytes(plain);
    // The probe points follow from the turn. For orientation 6, a stored pixel (x, y) is shown at
    // (19 - y, x): stored (20, 1) in the green band goes to (18, 20), and stored (5, 11) in the
    // red half goes to (8, 5).
    const struct {
        int orientation;
        // The size as shown: orientations 6 and 8 exchange the stored 40 and 20, and the probe
        // must report the exchanged size just as the load does.
        int width, height;
        // Where the stored top band (green) and the stored left half (red) end up.
        POINT green, red;
    } rows[] = {
        {1, 40, 20, {20, 1}, {5, 12}},  {3, 40, 20, {20, 18}, {34, 8}},  // turned half round
        {6, 20, 40, {18, 20}, {8, 5}},   // turned a quarter clockwise
        {8, 20, 40, {1, 20}, {12, 34}},  // turned a quarter anticlockwise
        {2, 40, 20, {20, 1}, {34, 12}},  // mirrored
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        const std::string path = file("turned.jpg");
        // The same path is rewritten for each orientation, so anything kept from the round before
        // would appear as a wrong size or a misplaced colour.
        writeBytes(path, withExifOrientation(bytes, row.orientation));
        Loaded loaded;
        probeAndLoad(path, loaded);
        ASSERT_EQ(loaded.infoResult, 1);
        EXPECT_EQ(loaded.info.width, row.width);
        EXPECT_EQ(loaded.info.height, row.height);
        ASSERT_EQ(loaded.loadResult, 1);
        ASSERT_EQ(loaded.bitmap.width, row.width);
        EXPECT_TRUE(
            kxtest::nearColour(pixelOf(loaded.bitmap, row.green.x, row.green.y), kGreen, 40));
        EXPECT_TRUE(kxtest::nearColour(pixelOf(loaded.bitmap, row.red.x, row.red.y), kRed, 40));
    }
}

TEST_F(Imaging, JpegWithLargeMetadataBeforeItsFrameLoads) {
    // Cameras put notes and colour profiles ahead of the frame header; here three 60 KiB
    // segments push it past the first 64 KiB of the file.
    const std::string plain =
        encoded("plain.jpg", GUID_ContainerFormatJpeg, {bgr24(64, 48, quadrants(64, 48))});
    const auto bytes = readBytes(plain);
    // The two-byte start-of-image marker has to stay first; the new segments go between it and the
    // rest of the file.
    std::vector<std::uint8_t> padded(bytes.begin(), bytes.begin() + 2);
    for (int segment = 0; segment < 3; ++segment) {
        // 61440 is 0xF000, written high byte first as F0 00. A JPEG segment's length counts its
        // own two bytes but not the marker, hence length - 2 bytes of filler. Each segment takes
        // 61442 bytes, so the three move the frame header on by 184326.
        const std::size_t length = 60 * 1024;
        padded.insert(padded.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length)});
        // The filler is 0, 1 or 2, never 0xFF, so no byte of it can be taken for a marker by a
        // reader scanning through.
        padded.insert(padded.end(), length - 2, std::uint8_t(segment));
    }
    padded.insert(padded.end(), bytes.begin() + 2, bytes.end());
    const std::string path = file("metadata.jpg");
    writeBytes(path, padded);

    Loaded loaded;
    probeAndLoad(path, loaded);
    ASSERT_EQ(loaded.infoResult, 1);
    EXPECT_EQ(loaded.info.width, 64);
    EXPECT_EQ(loaded.info.height, 48);
    ASSERT_EQ(loaded.loadResult, 1);
    expectQuadrants(loaded.bitmap, 40);
}

TEST_F(Imaging, RefusesWhatIsNoPictureOrTooLarge) {
    const std::string good =
        encoded("good.png", GUID_ContainerFormatPng, {bgr24(10, 10, quadrants(10, 10))});
    writeBytes(file("empty.png"), {});
    writeBytes(file("text.jpg"), {'h', 'e', 'l', 'l', 'o', '\r', '\n'});
    writeBytes(file("text.png"), std::vector<std::uint8_t>(300, 'x'));
    // Only a header is written, so the refusal has to rest on the declared size. 60000 * 60000 is
    // 3.6 thousand million pixels, and at three bytes each the total does not fit in 32 bits.
    writeBytes(file("huge.png"), pngHeaderOnly(60000, 60000));
    // 10001 * 10000 is 100,010,000 pixels, a single column more than 10000 x 10000. Raising the
    // toolkit's pixel limit above that means changing this row.
    writeBytes(file("bomb.png"), pngHeaderOnly(10001, 10000));
    writeBytes(file("zero.png"), pngHeaderOnly(0, 10));
    // The folder has a picture's extension, so its name alone cannot give it away.
    CreateDirectoryA(file("folder.png").c_str(), nullptr);
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"zero-byte file", file("empty.png")},
        {"text as JPEG", file("text.jpg")},
        {"text as PNG", file("text.png")},
        {"header of 60000 x 60000", file("huge.png")},
        {"header just over the pixel limit", file("bomb.png")},
        {"zero width", file("zero.png")},
        {"a folder", file("folder.png")},
        {"missing file", file("missing.png")},
        {"empty path", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Loaded loaded;
        probeAndLoad(row.path, loaded);
        EXPECT_EQ(loaded.infoResult, 0);
        EXPECT_EQ(loaded.info.width, -7);  // untouched
        EXPECT_EQ(loaded.info.height, -7);
        EXPECT_EQ(loaded.loadResult, 0);
        EXPECT_FALSE(loaded.bitmap.flags & kPxLoadedBit);
        EXPECT_EQ(loaded.bitmap.dib, nullptr);
        // A refused file never stops the next good one.
        Loaded next;
        probeAndLoad(good, next);
        EXPECT_EQ(next.loadResult, 1);
    }
    // Null arguments must give 0 and not crash. The cast settles the type of the path argument,
    // which a bare nullptr leaves open.
    PXFILEINFO info{};
    EXPECT_EQ(PX_FileInfo(static_cast<const char*>(nullptr), &info, 1), 0);
    EXPECT_EQ(PX_FileInfo(good.c_str(), nullptr, 1), 0);
    EXPECT_EQ(PX_LoadBitmap(good.c_str(), nullptr, 0, 1), 0);
}

TEST_F(Imaging, DamagedFilesDecodeWholeOrNotAtAll) {
    const UINT w = 64, h = 48;
    const struct {
        const char* name;
        GUID container;
    } sources[] = {{"a.png", GUID_ContainerFormatPng},
                   {"a.jpg", GUID_ContainerFormatJpeg},
                   {"a.gif", GUID_ContainerFormatGif},
                   {"a.bmp", GUID_ContainerFormatBmp},
                   {"a.tif", GUID_ContainerFormatTiff}};
    for (const auto& source : sources) {
        // The GIF source is built from palette indices and a palette, while the other formats take
        // 24-bit pixels.
        const bool gif = IsEqualGUID(source.container, GUID_ContainerFormatGif);
        const Frame frame = gif ? indexed8(w, h, {0xFF000000, 0xFFFFFFFF},
                                           [](UINT x, UINT y) { return BYTE((x ^ y) & 1); })
                                : bgr24(w, h, quadrants(w, h));
        const auto bytes = readBytes(encoded(source.name, source.container, {frame}));
        // The damage below needs this length: one copy keeps 30 bytes and another is altered from
        // byte 40 on, so a shorter file could come through unchanged or be read past its end.
        ASSERT_GT(bytes.size(), 64u);
        std::vector<std::uint8_t> scrambled = bytes;
        // XOR with a value other than zero changes every byte it touches: 40, 47, 54 and so on.
        // Bytes 0 to 39 stay as they were, so the file still begins like its own format.
        for (std::size_t i = 40; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
        const struct {
            const char* damage;
            std::vector<std::uint8_t> bytes;
        } damages[] = {
            {"cut to the first 30 bytes", {bytes.begin(), bytes.begin() + 30}},
            {"cut in half", {bytes.begin(), bytes.begin() + bytes.size() / 2}},
            {"scrambled after the header", scrambled},
        };
        for (const auto& damage : damages) {
            SCOPED_TRACE(std::string(source.name) + ", " + damage.damage);
            // The extension names no format, so the type has to be found from the content. One
            // path serves all the rounds, each overwriting the last.
            const std::string path = file("damaged.pic");
            writeBytes(path, damage.bytes);
            Loaded loaded;
            probeAndLoad(path, loaded);
            // Whatever the decoder makes of it, probe and load agree and sizes are the file's.
            EXPECT_EQ(loaded.infoResult, loaded.loadResult);
            // Either outcome is accepted, since decoders differ in what they put up with. A
            // success must have the full 64 x 48 size, and a failure must hold no DIB; the pixels
            // themselves are not compared.
            if (loaded.loadResult == 1) {
                EXPECT_EQ(loaded.bitmap.width, int(w));
                EXPECT_EQ(loaded.bitmap.height, int(h));
                EXPECT_TRUE(loaded.bitmap.flags & kPxLoadedBit);
            } else {
                EXPECT_EQ(loaded.bitmap.dib, nullptr);
            }
        }
    }
}

TEST_F(Imaging, LoadNeverUsesAStaleProbe) {
    // The files differ in size and colour, 10 x 10 red against 12 x 6 blue, so a load served from
    // the wrong probe fails on both counts.
    const std::string first =
        encoded("a.png", GUID_ContainerFormatPng, {bgr24(10, 10, [](UINT, UINT) { return kRed; })});
    const std::string second =
        encoded("b.png", GUID_ContainerFormatPng, {bgr24(12, 6, [](UINT, UINT) { return kBlue; })});
    PXFILEINFO info{};
    PXBITMAP bitmap{};
    {
        SCOPED_TRACE("probe one file, load another");
        ASSERT_EQ(PX_FileInfo(first.c_str(), &info, 1), 1);
        ASSERT_EQ(PX_LoadBitmap(second.c_str(), &bitmap, 0, 1), 1);
        EXPECT_EQ(bitmap.width, 12);
        EXPECT_EQ(pixelOf(bitmap, 1, 1), kBlue);
        PX_FreeBitmap(&bitmap);
    }
    {
        SCOPED_TRACE("file replaced between probe and load");
        ASSERT_EQ(PX_FileInfo(first.c_str(), &info, 1), 1);
        // The new content has another size and colour under the old path, so a match on the path
        // alone would bring back the 10 x 10 red picture.
        ASSERT_TRUE(encode(first, GUID_ContainerFormatPng,
                           {bgr24(14, 7, [](UINT, UINT) { return kGreen; })}));
        // Make sure the write time differs even on a coarse clock.
        HANDLE h = CreateFileA(first.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        FILETIME later{};
        GetFileTime(h, nullptr, nullptr, &later);
        // One step of the high half is 2^32 units of 100 ns, about seven minutes, far beyond the
        // resolution of any file system's clock.
        later.dwHighDateTime += 1;
        SetFileTime(h, nullptr, nullptr, &later);
        CloseHandle(h);
        ASSERT_EQ(PX_LoadBitmap(first.c_str(), &bitmap, 0, 1), 1);
        EXPECT_EQ(bitmap.width, 14);
        EXPECT_EQ(pixelOf(bitmap, 1, 1), kGreen);
        PX_FreeBitmap(&bitmap);
    }
    {
        SCOPED_TRACE("load without a probe, and a second load of the same file");
        ASSERT_EQ(PX_LoadBitmap(second.c_str(), &bitmap, 0, 1), 1);
        // This load goes into a record that still holds the picture from the line before, and
        // there has been no new probe for it to draw on.
        ASSERT_EQ(PX_LoadBitmap(second.c_str(), &bitmap, 0, 1), 1);
        EXPECT_EQ(bitmap.height, 6);
        PX_FreeBitmap(&bitmap);
    }
}

TEST_F(Imaging, LoadRefusesOtherLayouts) {
    const std::string path =
        encoded("a.png", GUID_ContainerFormatPng, {bgr24(4, 4, quadrants(4, 4))});
    const struct {
        // Only order 1 with a depth of 0 or 24 is accepted; 0 asks for no particular depth. Each
        // refused row changes just one of the two from a pair that works.
        int bits, order, expected;
    } rows[] = {{0, 1, 1}, {24, 1, 1}, {8, 1, 0}, {32, 1, 0}, {0, 0, 0}, {0, 2, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bits << " bits, order " << row.order);
        PXBITMAP bitmap{};
        EXPECT_EQ(PX_LoadBitmap(path.c_str(), &bitmap, row.bits, row.order), row.expected);
        EXPECT_EQ(bool(bitmap.flags & kPxLoadedBit), row.expected == 1);
        // Runs for refused rows too: freeing a record that holds nothing is allowed.
        PX_FreeBitmap(&bitmap);
    }
}

TEST_F(Imaging, FreeEmptiesAnyRecordAndLeaksNothing) {
    PXBITMAP empty{};
    // Freeing twice gives 1 both times, so callers need not remember whether a record was already
    // emptied; only a null pointer gives 0.
    EXPECT_EQ(PX_FreeBitmap(&empty), 1);
    EXPECT_EQ(PX_FreeBitmap(&empty), 1);
    EXPECT_EQ(PX_FreeBitmap(nullptr), 0);

    const std::string path =
        encoded("a.bmp", GUID_ContainerFormatBmp, {bgr24(30, 20, quadrants(30, 20))});
    // Counted after the file is encoded, so whatever the encoder holds on to is not charged to the
    // loads below.
    const int before = kxtest::gdiObjectCount();
    // Fifty rounds set a leak apart from the one object allowed at the end: a single DIB lost per
    // round would leave 50 more than before.
    for (int i = 0; i < 50; ++i) {
        Loaded loaded;
        probeAndLoad(path, loaded);
        ASSERT_EQ(loaded.loadResult, 1);
        PX_InitBitmap(&loaded.bitmap, 10, 10, 24);  // releases the held picture
        EXPECT_FALSE(loaded.bitmap.flags & kPxLoadedBit);
        EXPECT_EQ(loaded.bitmap.dib, nullptr);
    }
    // A probe whose load never comes keeps one picture at most.
    PXFILEINFO info{};
    PX_FileInfo(path.c_str(), &info, 1);
    PX_FileInfo(path.c_str(), &info, 1);
    EXPECT_LE(kxtest::gdiObjectCount(), before + 1);
}

// A 300 x 200 memory DC filled with white, to paint into.
class Canvas {
public:
    Canvas() : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        // The negative height makes the DIB top-down, so row 0 is the top of the canvas.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 300, -200, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dib_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap the DC came with is remembered because it has to be selected back before this
        // one can be deleted.
        old_ = SelectObject(dc_, dib_);
        RECT all{0, 0, 300, 200};
        // A new DIB section is all zeros, which is black. White makes pixels that no paint reached
        // easy to tell from the picture's colours.
        FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the
        // old one goes back first.
        SelectObject(dc_, old_);
        DeleteObject(dib_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP dib_;
    HGDIOBJ old_;
};

TEST_F(Imaging, PaintMapsSourceToDestWithinTheClip) {
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    struct Row {
        const char* name;
        UINT width, height;
        // source and sourceClip are in picture pixels, dest and clip in canvas pixels; a null clip
        // sets no limit.
        RECT source, dest;
        const RECT* sourceClip;
        const RECT* clip;
        std::vector<Probe> probes;
    };
    const RECT leftHalf{0, 0, 150, 200};
    // Rows 0 to 99 of a picture 200 high, painted onto 200 canvas rows, cover y = 0 to 99. The
    // probe at y = 155 must therefore stay white.
    const RECT topRows{0, 0, 400, 100};
    // In the first row the source is 200 high and the picture 50, and the missing 150 rows fall
    // above it: its top lands at -75 + 150 = 75 and its bottom at 125, the bottom of dest. The
    // four white probes lie just outside its four sides.
    const Row rows[] = {
        {"natural form: unscaled, offset 100 across and 75 down",
         100,
         50,
         {0, 0, 300, 200},
         {100, -75, 400, 125},
         nullptr,
         nullptr,
         {{105, 80, kRed},
          {195, 80, kGreen},
          {105, 120, kBlue},
          {195, 120, kYellow},
          {95, 100, kWhite},
          {150, 70, kWhite},
          {150, 130, kWhite},
          {205, 100, kWhite}}},
        {"natural form, picture larger than the pane: its top-left part",
         400,
         300,
         {0, 0, 300, 200},
         {0, 0, 300, 200},
         nullptr,
         nullptr,
         {{10, 10, kRed},
          {10, 145, kRed},
          {195, 145, kRed},
          {205, 10, kGreen},
          {10, 155, kBlue},
          {290, 190, kYellow}}},
        {"whole picture scaled up",
         100,
         50,
         {0, 0, 100, 50},
         {0, 50, 300, 200},
         nullptr,
         nullptr,
         {{70, 85, kRed},
          {230, 85, kGreen},
          {70, 160, kBlue},
          {230, 160, kYellow},
          {150, 40, kWhite}}},
        {"whole picture scaled down",
         600,
         400,
         {0, 0, 600, 400},
         {0, 0, 300, 200},
         nullptr,
         nullptr,
         {{70, 45, kRed}, {230, 45, kGreen}, {70, 155, kBlue}, {230, 155, kYellow}}},
        {"clip keeps the right half white",
         300,
         200,
         {0, 0, 300, 200},
         {0, 0, 300, 200},
         nullptr,
         &leftHalf,
         {{70, 45, kRed}, {70, 155, kBlue}, {160, 45, kWhite}, {290, 190, kWhite}}},
        {"source clip draws only the top rows",
         400,
         200,
         {0, 0, 400, 200},
         {0, 0, 300, 200},
         &topRows,
         nullptr,
         {{70, 45, kRed}, {230, 45, kGreen}, {70, 155, kWhite}}},
        {"source part of the picture",
         100,
         100,
         {50, 50, 100, 100},
         {0, 0, 300, 200},
         nullptr,
         nullptr,
         {{10, 10, kYellow}, {290, 190, kYellow}}},
    };
    // Each row with and without the reduced copy a load for a 300 x 200 box keeps.
    for (const bool reduced : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(reduced ? "loaded for a 300 x 200 box" : "loaded for no box");
            const std::string path =
                encoded("paint.bmp", GUID_ContainerFormatBmp,
                        {bgr24(row.width, row.height, quadrants(row.width, row.height))});
            PXBITMAP bitmap{};
            // Without this the record is all zeros and gives no box, so no reduced copy is made.
            // With it, the pictures larger than 300 x 200 carry a copy, and painting must meet the
            // same probes either way.
            if (reduced) PX_InitBitmap(&bitmap, 300, 200, 24);
            ASSERT_EQ(PX_LoadBitmap(path.c_str(), &bitmap, 0, 1), 1);
            // A new canvas for each row, so a white probe cannot be spoiled by the paint before
            // it.
            Canvas canvas;
            EXPECT_EQ(PX_PaintDC(canvas.dc(), &bitmap, &row.source, row.sourceClip, &row.dest,
                                 row.clip, SRCCOPY),
                      1);
            const kxtest::Capture shot = kxtest::captureDc(canvas.dc(), 300, 200);
            for (const Probe& probe : row.probes) {
                const COLORREF got = shot.pixel(probe.x, probe.y);
                EXPECT_TRUE(kxtest::nearColour(got, probe.colour, 8))
                    << "at (" << probe.x << ", " << probe.y << "): 0x" << std::hex << got;
            }
            // The DC comes back as it was: later drawing is not clipped or halftoned.
            EXPECT_EQ(GetStretchBltMode(canvas.dc()), BLACKONWHITE);
            RECT box{};
            EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
            // Had the left-half clip been left in the DC, this box would be 150 wide.
            EXPECT_EQ(box.right - box.left, 300);
            PX_FreeBitmap(&bitmap);
        }
    }
}

TEST_F(Imaging, LoadKeepsAReducedCopyForTheBoxItIsShownIn) {
    const struct {
        const char* name;
        UINT width, height;
        int boxWidth, boxHeight;
        // The copy keeps the proportions and rounds to the nearest pixel: 1200 x 400 becomes 300 x
        // 100, and 400 x 1200 becomes 400 * 200 / 1200 = 66.7, so 67 x 200.
        int reducedWidth, reducedHeight;  // 0: no copy
    } rows[] = {
        {"wider than the box", 1200, 400, 300, 200, 300, 100},
        {"taller than the box", 400, 1200, 300, 200, 67, 200},
        {"fits the box", 300, 200, 300, 200, 0, 0},
        {"no box given", 1200, 400, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A one-pixel checkerboard: averaging shows it mid-grey, point sampling black or white.
        const std::string path = encoded("fine.png", GUID_ContainerFormatPng,
                                         {bgr24(row.width, row.height, [](UINT x, UINT y) {
                                             return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
                                         })});
        PXBITMAP bitmap{};
        PX_InitBitmap(&bitmap, row.boxWidth, row.boxHeight, 24);
        ASSERT_EQ(PX_LoadBitmap(path.c_str(), &bitmap, 0, 1), 1);
        EXPECT_EQ(bitmap.width, int(row.width));
        EXPECT_EQ(bitmap.reducedDib != nullptr, row.reducedWidth != 0);
        if (row.reducedWidth) {
            EXPECT_EQ(bitmap.reducedInfo.biWidth, row.reducedWidth);
            EXPECT_EQ(bitmap.reducedInfo.biHeight, row.reducedHeight);
            Canvas canvas;
            const RECT source{0, 0, bitmap.width, bitmap.height};
            // Dest has exactly the size of the copy, so no further scaling comes between the
            // averaged pixels and the capture.
            const RECT dest{0, 0, row.reducedWidth, row.reducedHeight};
            ASSERT_EQ(PX_PaintDC(canvas.dc(), &bitmap, &source, nullptr, &dest, nullptr, SRCCOPY),
                      1);
            const auto shot = kxtest::captureDc(canvas.dc(), 300, 200);
            // Every pixel has to be grey: the average of 0 and 255 is 127.5, and the tolerance of
            // 2 takes in rounding either way. For the first row that is 300 * 100 = 30000 pixels.
            EXPECT_EQ(shot.count(dest, RGB(128, 128, 128), 2),
                      row.reducedWidth * row.reducedHeight);
        }
        // The canvas above is gone by now, so the difference counts the record alone: one DIB for
        // the picture and one more if it has a reduced copy.
        const int before = kxtest::gdiObjectCount();
        PX_FreeBitmap(&bitmap);
        EXPECT_EQ(bitmap.reducedDib, nullptr);
        EXPECT_EQ(kxtest::gdiObjectCount(), before - 1 - (row.reducedWidth ? 1 : 0));
    }
}

// Top-down R, G, B pixels, as the GIF conversion hands them over.
std::vector<BYTE> rgbBlock(int width, int height, const Colour& colour) {
    std::vector<BYTE> block;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(UINT(x), UINT(y));
            // Red first and no padding between rows, unlike a DIB: 7 x 5 gives 105 bytes here
            // against 5 * 24 = 120 in the bitmap.
            block.insert(block.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    }
    return block;
}

TEST_F(Imaging, LoadsAnRgbBlockAsItLoadsAFile) {
    // Odd sizes: the DIB's rows are padded, the block's are not.
    const std::vector<BYTE> small = rgbBlock(7, 5, quadrants(7, 5));
    PXBITMAP bitmap{};
    PX_InitBitmap(&bitmap, 300, 200, 24);
    ASSERT_EQ(PX_LoadBitmapFromRGB(small.data(), 7, 5, &bitmap), 1);
    EXPECT_TRUE(bitmap.flags & kPxLoadedBit);
    EXPECT_EQ(bitmap.width, 7);
    EXPECT_EQ(bitmap.height, 5);
    EXPECT_EQ(bitmap.reducedDib, nullptr) << "it fits the box";
    // Every pixel is compared, since a wrong stride would show little in the first row and shift
    // each later one by another three bytes.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(pixelOf(bitmap, x, y), quadrants(7, 5)(UINT(x), UINT(y))) << x << ", " << y;
        }
    }

    // Larger than the box: the same averaged copy a file gets.
    const std::vector<BYTE> fine = rgbBlock(
        1200, 400, [](UINT x, UINT y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    // The load above left 7 x 5 as the record's size, so the box has to be set again; this also
    // releases the small picture.
    PX_InitBitmap(&bitmap, 300, 200, 24);
    ASSERT_EQ(PX_LoadBitmapFromRGB(fine.data(), 1200, 400, &bitmap), 1);
    ASSERT_NE(bitmap.reducedDib, nullptr);
    EXPECT_EQ(bitmap.reducedInfo.biWidth, 300);
    EXPECT_EQ(bitmap.reducedInfo.biHeight, 100);
    // The average of 127.5 has to come out as 128 exactly, with no tolerance as in the painted
    // comparison.
    EXPECT_EQ(static_cast<const BYTE*>(bitmap.reducedBits)[0], 128);

    // Twelve bytes are just enough for 2 x 2 pixels. The 20000 x 20000 row claims 1.2 thousand
    // million bytes, so it has to be refused before any pixel is read.
    const std::vector<BYTE> few(12, 0x40);
    const struct {
        const char* name;
        const void* pixels;
        int width, height;
    } refused[] = {{"no pixels", nullptr, 2, 2},
                   {"zero width", few.data(), 0, 2},
                   {"negative height", few.data(), 2, -2},
                   {"over the pixel limit", few.data(), 20000, 20000}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        PX_InitBitmap(&bitmap, 300, 200, 24);
        // Each refusal starts from a record that holds a picture, which shows that a failed load
        // empties it and does not leave the old picture looking like the new one.
        ASSERT_EQ(PX_LoadBitmapFromRGB(small.data(), 7, 5, &bitmap), 1);
        EXPECT_EQ(PX_LoadBitmapFromRGB(row.pixels, row.width, row.height, &bitmap), 0);
        EXPECT_FALSE(bitmap.flags & kPxLoadedBit) << "the earlier picture is released";
        EXPECT_EQ(bitmap.dib, nullptr);
    }
    EXPECT_EQ(PX_LoadBitmapFromRGB(small.data(), 7, 5, nullptr), 0);
    PX_FreeBitmap(&bitmap);
}

TEST_F(Imaging, PaintAndPaletteRefuseWhatIsNotLoaded) {
    const std::string path =
        encoded("a.png", GUID_ContainerFormatPng, {bgr24(20, 20, quadrants(20, 20))});
    PXBITMAP bitmap{};
    ASSERT_EQ(PX_LoadBitmap(path.c_str(), &bitmap, 0, 1), 1);
    Canvas canvas;
    const RECT good{0, 0, 20, 20};
    // Left equals right, so the rectangle has height but no width; it is refused both as source
    // and as dest.
    const RECT empty{5, 5, 5, 20};
    const RECT outside{100, 100, 200, 200};
    PXBITMAP unloaded{};
    EXPECT_EQ(PX_PaintDC(canvas.dc(), &unloaded, &good, nullptr, &good, nullptr, SRCCOPY), 0);
    EXPECT_EQ(PX_PaintDC(canvas.dc(), nullptr, &good, nullptr, &good, nullptr, SRCCOPY), 0);
    EXPECT_EQ(PX_PaintDC(nullptr, &bitmap, &good, nullptr, &good, nullptr, SRCCOPY), 0);
    EXPECT_EQ(PX_PaintDC(canvas.dc(), &bitmap, &empty, nullptr, &good, nullptr, SRCCOPY), 0);
    EXPECT_EQ(PX_PaintDC(canvas.dc(), &bitmap, &good, nullptr, &empty, nullptr, SRCCOPY), 0);
    // A source wholly outside the picture draws nothing, successfully.
    EXPECT_EQ(PX_PaintDC(canvas.dc(), &bitmap, &outside, nullptr, &good, nullptr, SRCCOPY), 1);
    // All 60000 pixels are still white, so neither the refused calls nor the successful one with
    // nothing to draw touched the canvas.
    EXPECT_EQ(
        kxtest::captureDc(canvas.dc(), 300, 200).count(RECT{0, 0, 300, 200}, RGB(255, 255, 255)),
        300 * 200);

    EXPECT_EQ(PX_CreatePaintPalette(canvas.dc(), &unloaded), nullptr);
    EXPECT_EQ(PX_CreatePaintPalette(nullptr, &bitmap), nullptr);
    HDC screen = GetDC(nullptr);
    HPALETTE palette = PX_CreatePaintPalette(screen, &bitmap);
    // A palette only where the display uses one.
    EXPECT_EQ(palette != nullptr, (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0);
    // The palette belongs to the caller, who deletes it; the screen DC came from GetDC and is
    // released, not deleted.
    if (palette) DeleteObject(palette);
    ReleaseDC(nullptr, screen);
    PX_FreeBitmap(&bitmap);
}

TEST_F(Imaging, ComIsLeftAsTheThreadHadIt) {
    const std::string path =
        encoded("a.png", GUID_ContainerFormatPng, {bgr24(4, 4, quadrants(4, 4))});
    const struct {
        const char* name;
        DWORD model;  // ~0u: the thread has no apartment
    } rows[] = {{"no apartment", ~0u},
                {"single-threaded apartment", COINIT_APARTMENTTHREADED},
                {"multithreaded apartment", COINIT_MULTITHREADED}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int result = -1;
        HRESULT after = E_FAIL;
        // COM apartments belong to a thread, so each case gets a new one, which starts without any
        // and leaves the test's own thread as it was.
        std::thread worker([&] {
            if (row.model != ~0u) CoInitializeEx(nullptr, row.model);
            PXFILEINFO info{};
            result = PX_FileInfo(path.c_str(), &info, 1);
            PXBITMAP bitmap{};
            // Probe and load each give 1, so 2 means both worked; the starting value of -1 cannot
            // pass for that.
            result += PX_LoadBitmap(path.c_str(), &bitmap, 0, 1);
            PX_FreeBitmap(&bitmap);
            // S_OK: no apartment was left behind; S_FALSE: the thread's own one is still there.
            after = CoInitializeEx(nullptr,
                                   row.model == ~0u ? DWORD(COINIT_APARTMENTTHREADED) : row.model);
            // S_OK and S_FALSE both count as success and each has to be matched by one
            // CoUninitialize. The next line matches the thread's own call at the start, if there
            // was one.
            if (SUCCEEDED(after)) CoUninitialize();
            if (row.model != ~0u) CoUninitialize();
        });
        // The worker writes result and after through references, so they may be read only once it
        // has ended.
        worker.join();
        EXPECT_EQ(result, 2);
        EXPECT_EQ(after, row.model == ~0u ? S_OK : S_FALSE);
    }
}

}  // namespace
