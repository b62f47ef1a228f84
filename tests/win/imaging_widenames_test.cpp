// Pictures whose names the ANSI code page cannot spell: probed, loaded, converted and written
// through the UTF-16 calls, the kept picture told apart by its whole name, and the ANSI calls
// still reaching the same pictures under plain names.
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
#include "pixels.h"

using namespace kxtest::pictures;

namespace {

constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kBlue = RGB(30, 40, 210);
constexpr COLORREF kGreen = RGB(30, 200, 40);
constexpr UINT kWidth = 40, kHeight = 30;

// Red on the left half, blue on the right: a probe on each side shows the picture upright.
COLORREF halves(UINT x, UINT) { return x < kWidth / 2 ? kRed : kBlue; }

// Pixel (x, y), counted from the top, of a loaded 24-bit bottom-up record.
COLORREF pixelOf(const PXBITMAP& bitmap, int x, int y) {
    const int stride = (bitmap.width * 3 + 3) & ~3;
    const auto* p =
        static_cast<const BYTE*>(bitmap.bits) + stride * (bitmap.height - 1 - y) + x * 3;
    return RGB(p[2], p[1], p[0]);
}

// The name as the ANSI calls would see it: every character the code page lacks becomes '?'.
std::string narrowed(const std::wstring& name) {
    std::string out(name.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, out.data(), int(out.size()),
                                      nullptr, nullptr);
    out.resize(n > 0 ? std::size_t(n - 1) : 0);
    return out;
}

struct Bitmap {
    PXBITMAP record{};
    ~Bitmap() { PX_FreeBitmap(&record); }
};

struct Block {
    HGLOBAL memory = nullptr;
    ~Block() {
        if (memory) GlobalFree(memory);
    }
    // Pixel (x, y) of a block of R, G, B rows, top-down, width pixels wide.
    COLORREF pixel(int width, int x, int y) const {
        const auto* p = static_cast<const BYTE*>(GlobalLock(memory));
        if (!p) return CLR_INVALID;
        const BYTE* at = p + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        const COLORREF colour = RGB(at[0], at[1], at[2]);
        GlobalUnlock(memory);
        return colour;
    }
};

std::vector<std::wstring> filesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// Probes and loads a kWidth x kHeight halves picture through one form of the calls (wide or
// narrow path), as the preview does, then loads it fitted into a smaller box.
template <class Char>
void expectProbedAndLoaded(const Char* path, int tolerance) {
    PXFILEINFO info{-7, -7, -7};
    ASSERT_EQ(PX_FileInfo(path, &info, 1), 1);
    EXPECT_EQ(info.width, int(kWidth));
    EXPECT_EQ(info.height, int(kHeight));
    EXPECT_GT(info.bitsPerPixel, 0);

    Bitmap loaded;
    PX_InitBitmap(&loaded.record, 300, 200, 24);
    ASSERT_EQ(PX_LoadBitmap(path, &loaded.record, 0, 1), 1);
    EXPECT_TRUE(loaded.record.flags & kPxLoadedBit);
    ASSERT_EQ(loaded.record.width, int(kWidth));
    ASSERT_EQ(loaded.record.height, int(kHeight));
    EXPECT_TRUE(kxtest::nearColour(pixelOf(loaded.record, 5, 15), kRed, tolerance));
    EXPECT_TRUE(kxtest::nearColour(pixelOf(loaded.record, 34, 15), kBlue, tolerance));

    PXFILEINFO fittedInfo{-7, -7, -7};
    Bitmap fitted;
    ASSERT_EQ(PX_LoadBitmapFitted(path, &fittedInfo, &fitted.record, 20, 15), 1);
    EXPECT_EQ(fittedInfo.width, int(kWidth));
    EXPECT_EQ(fittedInfo.height, int(kHeight));
    EXPECT_TRUE(fitted.record.flags & kPxLoadedBit);
    EXPECT_TRUE(
        kxtest::nearColour(pixelOf(fitted.record, 1, fitted.record.height / 2), kRed, tolerance));
}

// Converts a kWidth x kHeight halves GIF whole and as a fitted view, through one form.
template <class Char>
void expectGifConverted(const Char* path) {
    std::int32_t width = -1, height = -1, options = -1;
    Block whole{ImgDLLReadRGBFromGIF(path, &width, &height, &options)};
    ASSERT_NE(whole.memory, nullptr);
    EXPECT_EQ(width, int(kWidth));
    EXPECT_EQ(height, int(kHeight));
    EXPECT_EQ(options, 0);
    EXPECT_EQ(GlobalSize(whole.memory), SIZE_T(kWidth) * kHeight * 3);
    EXPECT_EQ(whole.pixel(width, 0, 0), kRed);
    EXPECT_EQ(whole.pixel(width, int(kWidth) - 1, int(kHeight) - 1), kBlue);

    std::int32_t pictureWidth = -1, pictureHeight = -1;
    Block view{
        ImgDLLReadRGBFromGIFView(path, 20, 15, 0, &width, &height, &pictureWidth, &pictureHeight)};
    ASSERT_NE(view.memory, nullptr);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 15);
    EXPECT_EQ(pictureWidth, int(kWidth));
    EXPECT_EQ(pictureHeight, int(kHeight));
    EXPECT_EQ(view.pixel(width, 0, 0), kRed);
    EXPECT_EQ(view.pixel(width, 19, 14), kBlue);
}

class WideNames : public ::testing::Test {
protected:
    kxtest::TempFolder dir{"widenames"};
    std::wstring folder() const { return wide(dir.path()); }
    std::wstring file(const wchar_t* name) const { return folder() + name; }
    void encodeAt(const std::wstring& path, const GUID& container, const Frame& frame) {
        std::string error;
        ASSERT_TRUE(encode(path, container, {frame}, &error)) << error;
    }
};

TEST_F(WideNames, PicturesNamedOutsideTheCodePageLoadThroughTheWideCalls) {
    const struct Row {
        const char* label;
        const wchar_t* name;  // spelt outside the code page
        const char* plain;    // the same picture under an ASCII name
        GUID container;
        Frame frame;
        int tolerance;
    } rows[] = {
        {"PNG, Cyrillic name", L"Жук.png", "zhuk.png", GUID_ContainerFormatPng,
         bgr24(kWidth, kHeight, halves), 0},
        {"JPEG, Japanese name", L"日本.jpg", "nihon.jpg", GUID_ContainerFormatJpeg,
         bgr24(kWidth, kHeight, halves), 24},
        {"GIF, a name beyond the basic plane", L"😀.gif", "smile.gif", GUID_ContainerFormatGif,
         indexed8(kWidth, kHeight, {0xFFDC1E1E, 0xFF1E28D2},
                  [](UINT x, UINT) { return BYTE(x >= kWidth / 2); }),
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::wstring path = file(row.name);
        const std::string plain = dir.path() + row.plain;
        encodeAt(path, row.container, row.frame);
        ASSERT_TRUE(CopyFileW(path.c_str(), wide(plain).c_str(), TRUE));
        {
            SCOPED_TRACE("wide name, wide calls");
            expectProbedAndLoaded(path.c_str(), row.tolerance);
        }
        {
            SCOPED_TRACE("plain name, ANSI calls");
            expectProbedAndLoaded(plain.c_str(), row.tolerance);
        }
        if (IsEqualGUID(row.container, GUID_ContainerFormatGif)) {
            {
                SCOPED_TRACE("GIF conversion, wide name");
                expectGifConverted(path.c_str());
            }
            SCOPED_TRACE("GIF conversion, plain name, ANSI calls");
            expectGifConverted(plain.c_str());
        }
        // The name the ANSI calls would be given for it names no file: they fail as for a
        // missing one, touching nothing.
        const std::string lossy = dir.path() + narrowed(row.name);
        ASSERT_NE(lossy.find('?'), std::string::npos) << lossy;
        PXFILEINFO info{-7, -7, -7};
        EXPECT_EQ(PX_FileInfo(lossy.c_str(), &info, 1), 0);
        EXPECT_EQ(info.width, -7);
        Bitmap bitmap;
        EXPECT_EQ(PX_LoadBitmap(lossy.c_str(), &bitmap.record, 0, 1), 0);
        EXPECT_EQ(bitmap.record.dib, nullptr);
    }
}

TEST_F(WideNames, ThumbnailOfAJpegNamedOutsideTheCodePage) {
    const std::wstring picture = file(L"picture.tmp"), small = file(L"small.tmp");
    encodeAt(picture, GUID_ContainerFormatJpeg, bgr24(120, 80, [](UINT, UINT) { return kRed; }));
    encodeAt(small, GUID_ContainerFormatJpeg, bgr24(60, 40, [](UINT, UINT) { return kGreen; }));
    const std::vector<std::uint8_t> photo = withExifThumbnail(readBytes(picture), readBytes(small));
    const std::wstring path = file(L"Фото.jpg");
    writeBytes(path, photo);
    writeBytes(dir.path() + "foto.jpg", photo);

    const auto expectThumbnail = [](const auto* name) {
        PXFILEINFO info{-7, -7, -7};
        Bitmap bitmap;
        ASSERT_EQ(PX_LoadThumbnail(name, &info, &bitmap.record, 300, 200), 1);
        EXPECT_EQ(info.width, 120);
        EXPECT_EQ(info.height, 80);
        EXPECT_EQ(bitmap.record.width, 60);
        EXPECT_EQ(bitmap.record.height, 40);
        EXPECT_TRUE(kxtest::nearColour(pixelOf(bitmap.record, 30, 20), kGreen, 24));
    };
    {
        SCOPED_TRACE("wide name");
        expectThumbnail(path.c_str());
    }
    {
        SCOPED_TRACE("plain name, ANSI call");
        expectThumbnail((dir.path() + "foto.jpg").c_str());
    }
}

// Says stop at once: a load given it succeeds only from the kept picture, without decoding.
int alwaysStop(void*) { return 1; }

TEST_F(WideNames, KeptPictureIsToldApartByItsWholeName) {
    // Two pictures of one size and write time whose names differ only where the code page has
    // no letters: only the UTF-16 name tells their kept pictures apart.
    const std::wstring beetle = file(L"Жук.png"), name = file(L"Жан.png");
    encodeAt(beetle, GUID_ContainerFormatPng, bgr24(16, 16, [](UINT, UINT) { return kRed; }));
    encodeAt(name, GUID_ContainerFormatPng, bgr24(16, 16, [](UINT, UINT) { return kBlue; }));
    {
        HANDLE from = CreateFileW(beetle.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        HANDLE to =
            CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME written{};
        ASSERT_TRUE(GetFileTime(from, nullptr, nullptr, &written));
        ASSERT_TRUE(SetFileTime(to, nullptr, nullptr, &written));
        CloseHandle(from);
        CloseHandle(to);
    }
    WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
    ASSERT_TRUE(GetFileAttributesExW(beetle.c_str(), GetFileExInfoStandard, &a));
    ASSERT_TRUE(GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &b));
    ASSERT_EQ(a.nFileSizeLow, b.nFileSizeLow);
    ASSERT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);
    ASSERT_EQ(narrowed(beetle), narrowed(name));

    const PXSTOP stop{&alwaysStop, nullptr};
    const struct Row {
        const char* label;
        const std::wstring& probed;
        const std::wstring& loaded;
        const PXSTOP* stop;
        int expected;
        COLORREF colour;
    } rows[] = {
        {"the probed picture serves its own load", beetle, beetle, &stop, 1, kRed},
        {"nothing kept for the other name: its decode is stopped", beetle, name, &stop, 0, 0},
        {"the other name decodes its own picture", beetle, name, nullptr, 1, kBlue},
        {"and the other way round", name, beetle, nullptr, 1, kRed},
        {"the second probed serves its own load", name, name, &stop, 1, kBlue},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        PXFILEINFO info{};
        ASSERT_EQ(PX_FileInfo(row.probed.c_str(), &info, 1), 1);
        Bitmap bitmap;
        const int loaded = PX_LoadBitmap(row.loaded.c_str(), &bitmap.record, 0, 1, row.stop);
        EXPECT_EQ(loaded, row.expected);
        if (loaded == 1 && row.expected == 1) {
            EXPECT_EQ(pixelOf(bitmap.record, 8, 8), row.colour);
        }
    }

    // Both forms reach one kept picture: probed by its ANSI name, loaded by its UTF-16 one.
    const std::string plain = dir.path() + "plain.png";
    encodeAt(wide(plain), GUID_ContainerFormatPng,
             bgr24(16, 16, [](UINT, UINT) { return kGreen; }));
    PXFILEINFO info{};
    ASSERT_EQ(PX_FileInfo(plain.c_str(), &info, 1), 1);
    Bitmap bitmap;
    ASSERT_EQ(PX_LoadBitmap(wide(plain).c_str(), &bitmap.record, 0, 1, &stop), 1);
    EXPECT_EQ(pixelOf(bitmap.record, 8, 8), kGreen);
}

TEST_F(WideNames, BitmapFileWrittenUnderAWideNameOpens) {
    const std::vector<BYTE> rgb = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                   255, 255, 255, 0, 0,   0, 128, 128, 128};
    const std::wstring subfolder = file(L"Папка\\");
    ASSERT_TRUE(CreateDirectoryW(subfolder.c_str(), nullptr));
    const struct Row {
        const char* label;
        std::wstring folder;
        const wchar_t* name;
    } rows[] = {
        {"name outside the code page", folder(), L"Жук.bmp"},
        {"in a folder outside the code page", subfolder, L"😀.bmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::wstring target = row.folder + row.name;
        ASSERT_EQ(ImgDLLSaveRGBToBMP(target.c_str(), rgb.data(), 3, 2), 1);
        const auto bytes = readBytes(target);
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        Bitmap bitmap;
        ASSERT_EQ(PX_LoadBitmap(target.c_str(), &bitmap.record, 0, 1), 1);
        ASSERT_EQ(bitmap.record.width, 3);
        ASSERT_EQ(bitmap.record.height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const BYTE* expected = &rgb[std::size_t(y * 3 + x) * 3];
                EXPECT_EQ(pixelOf(bitmap.record, x, y), RGB(expected[0], expected[1], expected[2]))
                    << "pixel " << x << ", " << y;
            }
        }
        // Written in place: the temporary file it was made as is gone.
        auto names = filesIn(row.folder);
        names.erase(std::remove(names.begin(), names.end(), L"Папка"), names.end());
        EXPECT_EQ(names, std::vector<std::wstring>{row.name});
    }
}

// Every path-taking call given no path (null or empty) in one form: each fails and hands back
// nothing, leaving the caller's records as a missing file leaves them.
template <class Char>
void expectNoPathFails(const Char* none, const std::string& picture) {
    PXFILEINFO info{-7, -7, -7};
    EXPECT_EQ(PX_FileInfo(none, &info, 1), 0);
    EXPECT_EQ(info.width, -7);

    Bitmap bitmap;
    ASSERT_EQ(PX_LoadBitmap(picture.c_str(), &bitmap.record, 0, 1), 1);
    EXPECT_EQ(PX_LoadBitmap(none, &bitmap.record, 0, 1), 0);
    EXPECT_EQ(bitmap.record.dib, nullptr);
    EXPECT_FALSE(bitmap.record.flags & kPxLoadedBit);

    ASSERT_EQ(PX_LoadBitmap(picture.c_str(), &bitmap.record, 0, 1), 1);
    EXPECT_EQ(PX_LoadBitmapFitted(none, &info, &bitmap.record, 20, 15), 0);
    EXPECT_EQ(info.width, -7);
    EXPECT_EQ(bitmap.record.dib, nullptr);
    EXPECT_EQ(PX_LoadThumbnail(none, &info, &bitmap.record, 20, 15), 0);
    EXPECT_EQ(info.width, -7);

    std::int32_t width = -5, height = -5, options = -5, pictureWidth = -5, pictureHeight = -5;
    EXPECT_EQ(ImgDLLReadRGBFromGIF(none, &width, &height, &options), nullptr);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(options, 0);
    EXPECT_EQ(
        ImgDLLReadRGBFromGIFView(none, 20, 15, 0, &width, &height, &pictureWidth, &pictureHeight),
        nullptr);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(pictureWidth, -5);

    const BYTE rgb[3] = {1, 2, 3};
    EXPECT_EQ(ImgDLLSaveRGBToBMP(none, rgb, 1, 1), 0);
}

TEST_F(WideNames, NoPathFailsCleanlyInBothForms) {
    const std::string picture = dir.path() + "a.png";
    encodeAt(wide(picture), GUID_ContainerFormatPng, bgr24(8, 8, [](UINT, UINT) { return kRed; }));
    {
        SCOPED_TRACE("wide, null");
        expectNoPathFails(static_cast<const wchar_t*>(nullptr), picture);
    }
    {
        SCOPED_TRACE("wide, empty");
        expectNoPathFails(L"", picture);
    }
    {
        SCOPED_TRACE("ANSI, null");
        expectNoPathFails(static_cast<const char*>(nullptr), picture);
    }
    {
        SCOPED_TRACE("ANSI, empty");
        expectNoPathFails("", picture);
    }
    // Nothing was written for any of them.
    EXPECT_EQ(filesIn(folder()), std::vector<std::wstring>{L"a.png"});
}

}  // namespace
