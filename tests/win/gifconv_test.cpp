// GIF conversion: the first frame as an R, G, B block, and that block as a bitmap file.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "folders.h"
#include "gifconv/gifconv.h"
#include "imaging/imaging.h"
#include "imaging_fixtures.h"

using namespace kxtest::pictures;

namespace {

// Frees a returned block.
struct Block {
    // One Block per handle: a copy would free the same memory a second time. Tests wrap the
    // returned handle at once, so an assertion that leaves the test still releases it.
    HGLOBAL memory;
    ~Block() {
        if (memory) GlobalFree(memory);
    }
    std::vector<BYTE> bytes() const {
        // The length comes from GlobalSize, so a test that compares the whole vector also requires
        // the block to have exactly the expected size. If the lock fails, the result is all zeros.
        std::vector<BYTE> out(GlobalSize(memory));
        const void* p = GlobalLock(memory);
        if (p) std::memcpy(out.data(), p, out.size());
        GlobalUnlock(memory);
        return out;
    }
};

// The folder must end with a separator, since the pattern is made by appending "*" to it.
// Subfolders are listed too, in the order the system finds them, and a folder that cannot be
// searched gives an empty list.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

class GifConversion : public ::testing::Test {
protected:
    // Each test runs on its own fixture object and so starts with its own folder.
    kxtest::TempFolder dir{"gifconv"};
    // The name is appended as it is, so the folder path has to end with a separator.
    std::string file(const char* name) const { return dir.path() + name; }
    // 3 x 2: red, green, blue / white, black, grey.
    std::string smallGif(const char* name) {
        const std::string path = file(name);
        // A non-fatal check, because the fatal ASSERT macros need a function that returns void.
        // The index y * 3 + x gives each pixel its own palette entry: pixel (2, 1) takes entry 5,
        // the grey.
        EXPECT_TRUE(encode(
            path, GUID_ContainerFormatGif,
            {indexed8(3, 2,
                      {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080},
                      [](UINT x, UINT y) { return BYTE(y * 3 + x); })}));
        return path;
    }
};

// Rows follow each other without padding: 2 rows of 3 pixels at 3 bytes make 18 bytes. The palette
// above is written as 0xAARRGGBB, so 0xFFFF0000 appears here as 255, 0, 0.
const std::vector<BYTE> kSmallRgb = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                     255, 255, 255, 0, 0,   0, 128, 128, 128};

TEST_F(GifConversion, ReadsTheFirstFrameAsTopDownRgb) {
    // The options value starts at 99 to show that the call really writes the 0 expected below.
    std::int32_t width = 0, height = 0, options = 99;
    Block block{ImgDLLReadRGBFromGIF(smallGif("small.gif").c_str(), &width, &height, &options)};
    ASSERT_NE(block.memory, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(options, 0);
    EXPECT_EQ(block.bytes(), kSmallRgb);
}

TEST_F(GifConversion, AnimatedGifGivesItsFirstFrame) {
    // The first frame is filled with entry 0 and the second with entry 1, so any trace of the
    // second would show as A0 B0 C0 bytes.
    const std::vector<WICColor> palette = {0xFF102030, 0xFFA0B0C0};
    const std::string path = file("anim.gif");
    ASSERT_TRUE(encode(path, GUID_ContainerFormatGif,
                       {indexed8(2, 2, palette, [](UINT, UINT) { return BYTE(0); }),
                        indexed8(2, 2, palette, [](UINT, UINT) { return BYTE(1); })}));
    std::int32_t width = 0, height = 0, options = 0;
    Block block{ImgDLLReadRGBFromGIF(path.c_str(), &width, &height, &options)};
    ASSERT_NE(block.memory, nullptr);
    const std::vector<BYTE> firstFrame = {0x10, 0x20, 0x30, 0x10, 0x20, 0x30,
                                          0x10, 0x20, 0x30, 0x10, 0x20, 0x30};
    EXPECT_EQ(block.bytes(), firstFrame);
}

// Each quadrant a one-pixel checkerboard of two colours: averaged, it shows their mean; a
// nearest-pixel sampling shows one of the two.
const COLORREF kChecks[4][2] = {{RGB(0, 0, 0), RGB(255, 255, 255)},
                                {RGB(255, 0, 0), RGB(0, 255, 0)},
                                {RGB(200, 0, 0), RGB(0, 0, 100)},
                                {RGB(10, 20, 30), RGB(50, 60, 70)}};

// The palette holds the colour pairs one after another, so an index is the quadrant times 2 plus
// the parity of x + y. In a 1200 x 800 picture, pixel (601, 10) is in quadrant 1 with odd parity,
// which gives entry 3, pure green.
std::vector<std::uint8_t> checkedQuadrants(UINT width, UINT height) {
    std::vector<COLORREF> palette;
    for (const auto& pair : kChecks) palette.insert(palette.end(), {pair[0], pair[1]});
    return gifBytes(width, height, palette, [=](UINT x, UINT y) {
        const int quadrant = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
        return BYTE(quadrant * 2 + ((x + y) & 1));
    });
}

// Carries the results of one view call. It does not free the memory, so the caller hands that
// handle to a Block.
struct View {
    HGLOBAL memory = nullptr;
    std::int32_t width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
};

View readView(const std::string& path, int boxWidth, int boxHeight, bool natural) {
    View view;
    view.memory =
        ImgDLLReadRGBFromGIFView(path.c_str(), boxWidth, boxHeight, natural ? 1 : 0, &view.width,
                                 &view.height, &view.pictureWidth, &view.pictureHeight);
    return view;
}

TEST_F(GifConversion, ViewIsThePartThePaneShows) {
    // Fitted views shrink the whole picture: 3000 x 1000 in 300 x 200 is reduced ten times to 300
    // x 100. Natural views cut instead of scaling: 100 x 800 in the same box keeps its 100 columns
    // and loses the rows below 200. Neither enlarges a small picture.
    const struct {
        const char* name;
        UINT width, height;
        int boxWidth, boxHeight;
        bool natural;
        int viewWidth, viewHeight;
    } rows[] = {
        {"fitted, 4 pixels to 1", 1200, 800, 300, 200, false, 300, 200},
        {"fitted, 10 pixels to 1, wide", 3000, 1000, 300, 200, false, 300, 100},
        {"fitted, already fits", 120, 80, 300, 200, false, 120, 80},
        {"natural, larger both ways", 1200, 800, 300, 200, true, 300, 200},
        {"natural, taller only", 100, 800, 300, 200, true, 100, 200},
        {"natural, fits", 120, 80, 300, 200, true, 120, 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = file("checks.gif");
        writeBytes(path, checkedQuadrants(row.width, row.height));
        const View view = readView(path, row.boxWidth, row.boxHeight, row.natural);
        Block block{view.memory};
        ASSERT_NE(block.memory, nullptr);
        EXPECT_EQ(view.width, row.viewWidth);
        EXPECT_EQ(view.height, row.viewHeight);
        // The picture size is that of the file, not of the reduced or cut view.
        EXPECT_EQ(view.pictureWidth, int(row.width));
        EXPECT_EQ(view.pictureHeight, int(row.height));
        const std::vector<BYTE> got = block.bytes();
        ASSERT_GE(got.size(), std::size_t(view.width) * view.height * 3);

        // A fitted picture that was small enough is not resampled either, so it can be held to the
        // same exact comparison as a natural one.
        const bool whole = view.width == int(row.width) && view.height == int(row.height);
        if (row.natural || whole) {
            // Unscaled: the top-left part of the full conversion, byte for byte.
            std::int32_t w = 0, h = 0, options = 0;
            Block full{ImgDLLReadRGBFromGIF(path.c_str(), &w, &h, &options)};
            ASSERT_NE(full.memory, nullptr);
            const std::vector<BYTE> all = full.bytes();
            for (int y = 0; y < view.height; ++y) {
                // Rows of the full conversion are w pixels apart, those of the view only
                // view.width. For 1200 x 800 seen in 300 x 200, row 1 starts at byte 3600 of the
                // full block and at byte 900 of the view.
                const auto from = all.begin() + std::ptrdiff_t(y) * w * 3;
                ASSERT_TRUE(std::equal(from, from + view.width * 3,
                                       got.begin() + std::ptrdiff_t(y) * view.width * 3))
                    << "row " << y;
            }
            continue;
        }
        // Reduced: every pixel lies inside one quadrant and is the mean of its checkerboard.
        int wrong = 0;
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                // The reductions are 4 to 1 and 10 to 1, so a view pixel covers an even square of
                // source pixels with equal numbers of both colours, and the quadrant borders fall
                // between view pixels.
                const int quadrant = (y >= view.height / 2 ? 2 : 0) + (x >= view.width / 2 ? 1 : 0);
                const COLORREF a = kChecks[quadrant][0], b = kChecks[quadrant][1];
                const BYTE* p = &got[(std::size_t(y) * view.width + x) * 3];
                // The added 1 rounds halves up: 0 and 255 must average to 128. Mismatches are
                // counted rather than reported singly, which keeps a failure from printing
                // thousands of messages.
                wrong += p[0] != (GetRValue(a) + GetRValue(b) + 1) / 2 ||
                         p[1] != (GetGValue(a) + GetGValue(b) + 1) / 2 ||
                         p[2] != (GetBValue(a) + GetBValue(b) + 1) / 2;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels not averaged";
    }
}

TEST_F(GifConversion, TransparencyIsLaidOverThePaneGreyInEveryView) {
    // Left half transparent, right half red.
    const std::string path = file("clear.gif");
    // The left half uses entry 0, which is passed last as the transparent one. Its palette colour
    // is blue, so transparency that was ignored would show as blue instead of grey.
    writeBytes(path, gifBytes(
                         1200, 800, {RGB(0, 0, 255), RGB(255, 0, 0)},
                         [](UINT x, UINT) { return BYTE(x >= 600 ? 1 : 0); }, 0));
    const struct {
        const char* name;
        bool natural;
        int boxWidth, boxHeight;
    } rows[] = {{"fitted and reduced", false, 300, 200},
                {"fitted whole", false, 2000, 2000},
                {"natural", true, 1000, 200}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const View view = readView(path, row.boxWidth, row.boxHeight, row.natural);
        Block block{view.memory};
        ASSERT_NE(block.memory, nullptr);
        const std::vector<BYTE> got = block.bytes();
        // Both samples lie 10 pixels in from the sides at half height, well away from the border
        // at column 600 where averaging could mix the halves. In the natural view, 1000 pixels
        // wide, the right sample is column 990, still in the red half.
        const BYTE* left = &got[(std::size_t(view.height / 2) * view.width + 10) * 3];
        const BYTE* right = &got[(std::size_t(view.height / 2) * view.width + view.width - 10) * 3];
        EXPECT_EQ(std::vector<BYTE>(left, left + 3), (std::vector<BYTE>{223, 223, 223}));
        EXPECT_EQ(std::vector<BYTE>(right, right + 3), (std::vector<BYTE>{255, 0, 0}));
    }
}

TEST_F(GifConversion, RefusesWhatIsNoGifOrTooLarge) {
    const std::string gif = smallGif("small.gif");
    auto bytes = readBytes(gif);
    const std::string png = file("png.gif");
    ASSERT_TRUE(encode(png, GUID_ContainerFormatPng, {bgr24(2, 2, [](UINT, UINT) { return 0; })}));
    writeBytes(file("empty.gif"), {});
    writeBytes(file("text.gif"), {'G', 'I', 'F', '?', 'n', 'o'});
    writeBytes(file("cut.gif"), {bytes.begin(), bytes.begin() + 8});
    // A logical screen of 60000 x 60000 in an otherwise small file.
    std::vector<std::uint8_t> huge = bytes;
    huge[6] = huge[8] = 0x60, huge[7] = huge[9] = 0xEA;
    writeBytes(file("huge.gif"), huge);
    // One row over the pixel limit, in a file of a few kilobytes.
    writeBytes(file("over.gif"),
               gifBytes(10000, 10001, {RGB(1, 2, 3)}, [](UINT, UINT) { return BYTE(0); }));
    const struct {
        const char* name;
        std::string path;
    } rows[] = {{"PNG named .gif", png},
                {"10000 x 10001", file("over.gif")},
                {"zero-byte file", file("empty.gif")},
                {"text", file("text.gif")},
                {"cut inside the header", file("cut.gif")},
                {"60000 x 60000", file("huge.gif")},
                {"missing", file("missing.gif")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::int32_t width = -5, height = -5, options = 7;
        Block block{ImgDLLReadRGBFromGIF(row.path.c_str(), &width, &height, &options)};
        EXPECT_EQ(block.memory, nullptr);
        EXPECT_EQ(width, -5);
        EXPECT_EQ(height, -5);
        EXPECT_EQ(options, 0);
        std::int32_t pictureWidth = -5, pictureHeight = -5;
        Block view{ImgDLLReadRGBFromGIFView(row.path.c_str(), 300, 200, 0, &width, &height,
                                            &pictureWidth, &pictureHeight)};
        EXPECT_EQ(view.memory, nullptr);
        EXPECT_EQ(width, -5);
        EXPECT_EQ(pictureWidth, -5);
    }
    EXPECT_EQ(ImgDLLReadRGBFromGIF(static_cast<const char*>(nullptr), nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(ImgDLLReadRGBFromGIFView(static_cast<const char*>(nullptr), 300, 200, 0, nullptr,
                                       nullptr, nullptr, nullptr),
              nullptr);
    for (const auto& box : {SIZE{0, 200}, SIZE{300, 0}, SIZE{-1, 200}, SIZE{300, -7}}) {
        SCOPED_TRACE(testing::Message() << "box " << box.cx << " x " << box.cy);
        for (int natural : {0, 1}) {
            Block view{ImgDLLReadRGBFromGIFView(gif.c_str(), box.cx, box.cy, natural, nullptr,
                                                nullptr, nullptr, nullptr)};
            EXPECT_EQ(view.memory, nullptr);
        }
    }
}

// A GIF's frames and extensions after its first image: the first frame is shown whatever the
// file holds later, a frame over the pixel limit anywhere refuses the file, and so does a
// first image that lies beyond a long comment.
TEST_F(GifConversion, EveryFrameIsJudgedAndOnlyTheFirstDecoded) {
    // The first 19 bytes are the 6-byte signature, the 7-byte screen descriptor and a table of two
    // 3-byte colours. What remains can be appended to another file, provided that the frame uses
    // that file's colour table.
    const auto frameOf = [](UINT width, UINT height, COLORREF colour) {
        const std::vector<std::uint8_t> file =
            gifBytes(width, height, {colour, RGB(0, 0, 0)}, [](UINT, UINT) { return BYTE(0); });
        // The image block of a file with a two-colour table, without the trailer.
        return std::vector<std::uint8_t>(file.begin() + 19, file.end() - 1);
    };
    const std::vector<std::uint8_t> first =
        gifBytes(2, 2, {RGB(0x10, 0x20, 0x30), RGB(0, 0, 0)}, [](UINT, UINT) { return BYTE(0); });
    // Dropping the final trailer byte leaves a file to which further blocks can be added; join
    // puts one trailer back at the end.
    const std::vector<std::uint8_t> head(first.begin(), first.end() - 1);
    // 0x21 0xFE opens a comment extension. Its text comes in sub-blocks, each a length byte and up
    // to 255 characters, so 300 full ones push what follows back by more than 76000 bytes. The
    // zero length after the loop ends the comment.
    std::vector<std::uint8_t> note = {0x21, 0xFE};
    for (int i = 0; i < 300; ++i) {
        note.push_back(255);
        note.insert(note.end(), 255, 'c');
    }
    note.push_back(0);
    const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        // 0x3B is the GIF trailer, which the joined parts lack.
        out.push_back(0x3B);
        return out;
    };
    const std::vector<std::uint8_t> screenOnly(first.begin(), first.begin() + 19);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool shown;
    };
    // 10000 x 10000 is accepted and one row more is refused, so the limit is judged per frame and
    // includes 100 million pixels. The comment rows make sure that the search for frames does not
    // stop after some fixed distance.
    const Row rows[] = {
        {"a big frame within the limit after the first",
         join({head, frameOf(10000, 10000, RGB(200, 0, 0)), frameOf(2, 2, RGB(0, 200, 0))}), true},
        {"a frame over the limit after the first",
         join({head, frameOf(10000, 10001, RGB(1, 2, 3))}), false},
        {"a frame over the limit behind a long comment",
         join({head, note, frameOf(10000, 10001, RGB(1, 2, 3))}), false},
        {"a first image over the limit behind a long comment",
         join({screenOnly, note, frameOf(10000, 10001, RGB(1, 2, 3))}), false},
        {"a first image behind a long comment",
         join({screenOnly, note, std::vector<std::uint8_t>(head.begin() + 19, head.end())}), true},
    };
    const std::vector<BYTE> firstFrame = {0x10, 0x20, 0x30, 0x10, 0x20, 0x30,
                                          0x10, 0x20, 0x30, 0x10, 0x20, 0x30};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = file("frames.gif");
        writeBytes(path, row.bytes);
        std::int32_t width = 0, height = 0, options = 0;
        Block block{ImgDLLReadRGBFromGIF(path.c_str(), &width, &height, &options)};
        ASSERT_EQ(block.memory != nullptr, row.shown);
        if (!row.shown) continue;
        // The size is that of the first image even when a later frame is far larger.
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(block.bytes(), firstFrame);
        std::int32_t pictureWidth = 0, pictureHeight = 0;
        Block view{ImgDLLReadRGBFromGIFView(path.c_str(), 300, 200, 0, &width, &height,
                                            &pictureWidth, &pictureHeight)};
        EXPECT_NE(view.memory, nullptr);
        EXPECT_EQ(pictureWidth, 2);
        // The imaging toolkit opens GIFs the same way.
        PXFILEINFO info{};
        EXPECT_EQ(PX_FileInfo(path.c_str(), &info, 1), 1);
        EXPECT_EQ(info.width, 2);
    }
}

// An icon is judged by the pictures it holds, not by its directory's sizes.
TEST_F(GifConversion, IconHoldingALargerPictureThanItsDirectorySaysIsRefused) {
    const std::string pngPath = file("held.png");
    // Builds an icon file around one PNG. The declared side is a single byte in which 0 means 256,
    // and it may differ from the side of the PNG, which is what the refused rows depend on.
    const auto wrap = [&](UINT side, std::uint8_t declared) {
        EXPECT_TRUE(encode(pngPath, GUID_ContainerFormatPng,
                           {bgr24(side, side, [](UINT, UINT) { return RGB(40, 90, 200); })}));
        const std::vector<std::uint8_t> png = readBytes(pngPath);
        std::vector<std::uint8_t> out;
        // The directory header: a reserved 0, type 1 for an icon, and one entry.
        put16(out, 0), put16(out, 1), put16(out, 1);
        out.insert(out.end(), {declared, declared, 0, 0});
        // The rest of the entry: planes, bits per pixel, data length and data offset. The offset
        // is 22 because the header takes 6 bytes and the single entry 16.
        put16(out, 1), put16(out, 32), put32(out, std::uint32_t(png.size())), put32(out, 22);
        out.insert(out.end(), png.begin(), png.end());
        return out;
    };
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int recognised;
    };
    const Row rows[] = {
        {"256 x 256 PNG in an entry of 256", wrap(256, 0), 1},
        {"32 x 32 bitmap icon", iconBytes(32, 32, RGB(1, 2, 3)), 1},
        {"600 x 600 PNG in an entry of 256", wrap(600, 0), 0},
        {"64 x 64 PNG in an entry of 32", wrap(64, 32), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = file("held.ico");
        writeBytes(path, row.bytes);
        PXFILEINFO info{};
        // The query and the load must agree, so that a file listed as recognised can also be
        // opened.
        EXPECT_EQ(PX_FileInfo(path.c_str(), &info, 1), row.recognised);
        PXBITMAP bitmap{};
        EXPECT_EQ(PX_LoadBitmap(path.c_str(), &bitmap, 0, 1), row.recognised);
        PX_FreeBitmap(&bitmap);
    }
}

TEST_F(GifConversion, SavedBitmapHoldsThePixelsInPlace) {
    const std::string target = file("out.bmp");
    writeBytes(target, {'o', 'l', 'd'});  // replaced, not appended to
    ASSERT_EQ(ImgDLLSaveRGBToBMP(target.c_str(), kSmallRgb.data(), 3, 2), 1);
    const auto bytes = readBytes(target);
    // The two bitmap headers take 14 + 40 = 54 bytes. The check comes first because the fixed
    // offsets below would otherwise read past a short file.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The bit count lies 14 bytes into the info header, which itself follows the 14-byte file
    // header.
    EXPECT_EQ(*reinterpret_cast<const WORD*>(&bytes[28]), 24);  // bits per pixel

    PXBITMAP bitmap{};
    ASSERT_EQ(PX_LoadBitmap(target.c_str(), &bitmap, 0, 1), 1);
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    // Bitmap rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes make 9, rounded up to
    // 12.
    const int stride = 12;
    const auto* rows = static_cast<const BYTE*>(bitmap.bits);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // With two rows stored bottom-up, picture row 0 is found at row 1 in memory.
            const BYTE* p = rows + stride * (1 - y) + x * 3;  // bottom-up, B G R
            const BYTE* expected = &kSmallRgb[std::size_t(y * 3 + x) * 3];
            EXPECT_EQ(p[2], expected[0]);
            EXPECT_EQ(p[1], expected[1]);
            EXPECT_EQ(p[0], expected[2]);
        }
    }
    PX_FreeBitmap(&bitmap);
    // Nothing but the target may remain, so a temporary file used while saving has to be gone by
    // the end.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"out.bmp"});
}

TEST_F(GifConversion, FailedSaveLeavesTargetAndFolderAsTheyWere) {
    const std::string target = file("keep.bmp");
    writeBytes(target, {'k', 'e', 'e', 'p'});
    CreateDirectoryA(file("sub.bmp").c_str(), nullptr);
    const std::vector<BYTE> pixels(3 * 4 * 4, 0x40);
    const struct {
        const char* name;
        std::string path;
        const void* pixels;
        int width, height;
    } rows[] = {
        {"no pixels", target, nullptr, 4, 4},
        {"zero width", target, pixels.data(), 0, 4},
        {"negative height", target, pixels.data(), 4, -4},
        {"over the pixel limit", target, pixels.data(), 20000, 20000},
        {"target is a folder", file("sub.bmp"), pixels.data(), 4, 4},
        {"folder missing", file("none\\x.bmp"), pixels.data(), 4, 4},
        {"empty path", "", pixels.data(), 4, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ImgDLLSaveRGBToBMP(row.path.c_str(), row.pixels, row.width, row.height), 0);
        EXPECT_EQ(readBytes(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
        auto names = filesIn(dir.path());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"keep.bmp", "sub.bmp"}));
    }
    EXPECT_EQ(ImgDLLSaveRGBToBMP(static_cast<const char*>(nullptr), pixels.data(), 4, 4), 0);
}

TEST_F(GifConversion, GifRoundTripsThroughTheBitmapFile) {
    std::int32_t width = 0, height = 0, options = 0;
    Block block{ImgDLLReadRGBFromGIF(smallGif("small.gif").c_str(), &width, &height, &options)};
    ASSERT_NE(block.memory, nullptr);
    // The extension is not that of a bitmap, so PX_FileInfo has to recognise the saved file by its
    // contents.
    const std::string target = file("HLWCONV.G2B");
    // The block stays locked while its pixels are being saved, because the pointer is good only
    // until the unlock. Block then frees the memory at the end of the test.
    const void* p = GlobalLock(block.memory);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ImgDLLSaveRGBToBMP(target.c_str(), p, width, height), 1);
    GlobalUnlock(block.memory);
    PXFILEINFO info{};
    ASSERT_EQ(PX_FileInfo(target.c_str(), &info, 1), 1);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
}

}  // namespace
