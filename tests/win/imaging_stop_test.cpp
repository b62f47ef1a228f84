// A decode asked to stop part-way: it ends soon after (it reads no more of the file than it had
// when asked), fails, holds and keeps nothing, leaks no GDI object, and the same picture loads
// whole afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "folders.h"
#include "imaging/imaging.h"
#include "imaging_fixtures.h"
#include "pixels.h"
#include "readcount.h"

using namespace kxtest::pictures;

namespace {

// Noise, so the encoded file is large and its decoder reads it a part at a time.
COLORREF noise(UINT x, UINT y) {
    const UINT h = (x * 73856093u ^ y * 19349663u) * 2654435761u;
    return RGB(h >> 24, h >> 16, h >> 8);
}

// Stops once the counter has seen at least after bytes read; counts how often it was asked.
struct StopAfterBytes {
    const kxtest::ReadCounter* counter;
    std::uint64_t after;
    int asked = 0;
    static int stopped(void* context) {
        auto* self = static_cast<StopAfterBytes*>(context);
        ++self->asked;
        return self->counter->bytes() >= self->after ? 1 : 0;
    }
};

class ImagingStop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new kxtest::TempFolder("imgstop");
        std::string error;
        ASSERT_TRUE(encode(folder->path() + "noise.jpg", GUID_ContainerFormatJpeg,
                           {bgr24(2400, 1600, noise)}, &error))
            << error;
        ASSERT_TRUE(encode(folder->path() + "noise.png", GUID_ContainerFormatPng,
                           {bgr24(1600, 1200, noise)}, &error))
            << error;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static std::uint64_t sizeOf(const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    static inline kxtest::TempFolder* folder = nullptr;
};

TEST_F(ImagingStop, ADecodeStoppedPartWayEndsThereHoldingNothing) {
    kxtest::ReadCounter reads(GetModuleHandleA(nullptr));
    ASSERT_TRUE(reads.patched());
    struct Row {
        const char* name;
        const char* file;
        double stopAt;  // of the file's size read; 0: asked to stop before anything is decoded
        bool fitted;    // PX_LoadBitmapFitted, else PX_FileInfo then PX_LoadBitmap
    };
    const Row rows[] = {
        {"JPEG fitted, stopped half-way", "noise.jpg", 0.5, true},
        {"JPEG probed at its own size, stopped a third of the way", "noise.jpg", 0.33, false},
        {"PNG fitted, stopped half-way", "noise.png", 0.5, true},
        {"PNG probed, stopped at once", "noise.png", 0.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder->path() + row.file;
        const std::uint64_t size = sizeOf(path);
        ASSERT_GT(size, 1'000'000u) << "large enough to be read in many parts";
        const int gdi = kxtest::gdiObjectCount();

        reads.reset();
        StopAfterBytes stop{&reads, std::uint64_t(double(size) * row.stopAt)};
        const PXSTOP check{&StopAfterBytes::stopped, &stop};
        PXFILEINFO info{};
        PXBITMAP bitmap{};
        int result = 0;
        if (row.fitted) {
            result = PX_LoadBitmapFitted(path.c_str(), &info, &bitmap, 300, 200, &check);
        } else {
            result = PX_FileInfo(path.c_str(), &info, 1, &check);
        }
        const std::uint64_t readWhenStopped = reads.bytes();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(info.width, 0) << "nothing recorded";
        EXPECT_FALSE(bitmap.flags & kPxLoadedBit);
        EXPECT_EQ(bitmap.dib, nullptr);
        EXPECT_GE(stop.asked, 1);
        // The stop came with stopAt of the file read; the decoder's next read was refused, so
        // at most one more of its parts was read (and the 64 KB header check before it).
        EXPECT_LT(readWhenStopped, std::uint64_t(double(size) * row.stopAt) + 200'000u);
        EXPECT_LT(readWhenStopped, size);
        EXPECT_EQ(kxtest::gdiObjectCount(), gdi) << "no DIB section left behind";

        // The same file whole: the stopped decode kept no part of it for the load.
        reads.reset();
        PXBITMAP whole{};
        if (row.fitted) {
            ASSERT_EQ(PX_LoadBitmapFitted(path.c_str(), &info, &whole, 300, 200), 1);
        } else {
            ASSERT_EQ(PX_FileInfo(path.c_str(), &info, 1), 1);
            PX_InitBitmap(&whole, 300, 200, 24);
            ASSERT_EQ(PX_LoadBitmap(path.c_str(), &whole, 0, 1), 1);
        }
        EXPECT_GE(reads.bytes(), size) << "a whole decode reads the whole file";
        EXPECT_TRUE(whole.flags & kPxLoadedBit);
        EXPECT_GT(info.width, 0);
        PX_FreeBitmap(&whole);
        EXPECT_EQ(kxtest::gdiObjectCount(), gdi);
    }
}

// A stop that comes only after the file is read still ends the work that follows (the strips of
// rows converted and the reduced copy made): the call fails and holds nothing.
TEST_F(ImagingStop, AStopAfterTheFileIsReadStillFailsTheLoad) {
    const std::string path = folder->path() + "noise.png";
    const int gdi = kxtest::gdiObjectCount();
    struct Late {
        int asked = 0, answerAt = 0;
        static int stopped(void* context) {
            auto* self = static_cast<Late*>(context);
            return ++self->asked >= self->answerAt ? 1 : 0;
        }
    };
    // How often a whole load asks: never stopped.
    Late never{0, 1 << 30};
    const PXSTOP counting{&Late::stopped, &never};
    PXFILEINFO info{};
    PXBITMAP bitmap{};
    ASSERT_EQ(PX_LoadBitmapFitted(path.c_str(), &info, &bitmap, 300, 200, &counting), 1);
    PX_FreeBitmap(&bitmap);
    ASSERT_GT(never.asked, 3);
    // The last asks come after the file was read: between strips and rows.
    for (int answerAt : {never.asked, never.asked - 1}) {
        SCOPED_TRACE(answerAt);
        Late late{0, answerAt};
        const PXSTOP check{&Late::stopped, &late};
        PXFILEINFO none{};
        EXPECT_EQ(PX_LoadBitmapFitted(path.c_str(), &none, &bitmap, 300, 200, &check), 0);
        EXPECT_EQ(late.asked, answerAt) << "nothing asked after the stop";
        EXPECT_FALSE(bitmap.flags & kPxLoadedBit);
        EXPECT_EQ(bitmap.dib, nullptr);
        EXPECT_EQ(bitmap.reducedDib, nullptr);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(kxtest::gdiObjectCount(), gdi);
    }
}

}  // namespace
