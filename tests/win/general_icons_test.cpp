// The general library's drive and folder icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "general/general.h"

namespace {

constexpr int kPicture = 16;  // the drawn part of every icon
constexpr int kCanvas = 64;   // larger than any system icon size we meet
constexpr int kCodes[] = {7, 8, 9, 10, 11};

// Owns one GDI handle and gives it to DeleteObject when the scope ends. Copying is deleted because
// two owners would delete the same handle twice. A null handle is allowed, and callers test get()
// for it.
template <typename T>
class GdiObject {
public:
    explicit GdiObject(T object) : object_(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (object_) DeleteObject(object_);
    }
    T get() const { return object_; }

private:
    T object_;
};

class MemoryDc {
public:
    MemoryDc() : dc_(CreateCompatibleDC(nullptr)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB, kCanvas x kCanvas, top row first

enum class Draw { icon, iconExNaturalSize };

// The icon as the item drawing paints it at (0, 0) over a plain background.
Pixels drawOver(HICON icon, std::uint32_t background, Draw how) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kCanvas;
    // A negative height makes the bitmap top-down, so pixel (x, y) sits at index y * 64 + x, which
    // inPicture relies on.
    info.bmiHeader.biHeight = -kCanvas;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared after the bitmap, so on every return the device context is destroyed first.
    MemoryDc dc;
    // An empty result stands for failure. The caller compares the size with 64 * 64 before it
    // indexes anything.
    if (!target.get() || !dc.get()) return {};
    HGDIOBJ old = SelectObject(dc.get(), target.get());
    auto* data = static_cast<std::uint32_t*>(bits);
    std::fill(data, data + kCanvas * kCanvas, background);
    // DrawIcon stretches to the system icon size, while DrawIconEx with zero sizes and no
    // DI_DEFAULTSIZE keeps the icon's own size. The two results agree only if the icon needs no
    // stretching.
    if (how == Draw::icon)
        DrawIcon(dc.get(), 0, 0, icon);
    else
        DrawIconEx(dc.get(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // GDI may batch drawing calls, so they must be finished before the bits are read directly
    // through the pointer.
    GdiFlush();
    Pixels pixels(data, data + kCanvas * kCanvas);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back before the destructors run.
    SelectObject(dc.get(), old);
    // The top byte of a 32-bit BI_RGB pixel carries no colour and drawing may change it, so it is
    // cleared before pixels are compared.
    for (auto& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

// Index 65 is column 1 of row 1 and lies inside; index 16 is column 16 of row 0 and lies outside.
bool inPicture(size_t i) { return i % kCanvas < kPicture && i / kCanvas < kPicture; }

TEST(Icons, CodesSevenToElevenAreDistinctValidIcons) {
    std::set<HICON> seen;
    for (int code : kCodes) {
        SCOPED_TRACE(code);
        HICON icon = KXICON(code);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(KXICON(code), icon) << "made once and kept";
        seen.insert(icon);

        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // GetIconInfo creates new bitmaps that the caller must delete, so both are wrapped before
        // any assertion can leave the test.
        GdiObject<HBITMAP> colour(info.hbmColor);
        GdiObject<HBITMAP> mask(info.hbmMask);
        EXPECT_TRUE(info.fIcon);
        BITMAP colourBitmap{}, maskBitmap{};
        // A monochrome icon has no colour bitmap and a mask of double height, so the equal heights
        // expected below hold for colour icons.
        ASSERT_NE(colour.get(), nullptr) << "a colour icon";
        ASSERT_TRUE(GetObjectA(colour.get(), sizeof(colourBitmap), &colourBitmap));
        ASSERT_TRUE(GetObjectA(mask.get(), sizeof(maskBitmap), &maskBitmap));
        EXPECT_GE(colourBitmap.bmWidth, kPicture);
        EXPECT_GE(colourBitmap.bmHeight, kPicture);
        EXPECT_EQ(maskBitmap.bmWidth, colourBitmap.bmWidth);
        EXPECT_EQ(maskBitmap.bmHeight, colourBitmap.bmHeight);
    }
    EXPECT_EQ(seen.size(), std::size(kCodes));
}

TEST(Icons, OtherCodesHaveNoIcon) {
    for (int code : {INT_MIN, -1, 0, 1, 6, 12, 73, 255, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KXICON(code), nullptr);
    }
}

// DrawIcon (what the folder list uses) and DrawIconEx at the icon's own size both paint the
// picture unscaled in the top-left 16 x 16 and nothing else. Inside, the picture is mostly
// drawn yet leaves its corner transparent, and its transparent pixels are the same whatever
// lies beneath: the mask and the colours agree.
TEST(Icons, PicturesAreSixteenPixelsWithTransparentSurroundings) {
    constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
    std::vector<Pixels> pictures;
    for (int code : kCodes) {
        SCOPED_TRACE(code);
        // Two backgrounds separate transparent pixels from drawn ones. A drawn pixel that is pure
        // white vanishes on white but shows on black, and the comparison of the two flags reports
        // it.
        const Pixels onWhite = drawOver(KXICON(code), kWhite, Draw::icon);
        const Pixels onBlack = drawOver(KXICON(code), kBlack, Draw::icon);
        ASSERT_EQ(onWhite.size(), size_t{kCanvas * kCanvas});
        ASSERT_EQ(onBlack.size(), onWhite.size());
        EXPECT_EQ(drawOver(KXICON(code), kWhite, Draw::iconExNaturalSize), onWhite);
        EXPECT_EQ(onWhite[0], kWhite) << "top-left corner is transparent";
        EXPECT_EQ(onBlack[0], kBlack);

        int opaque = 0, outside = 0;
        std::set<std::uint32_t> palette;
        for (size_t i = 0; i < onWhite.size(); ++i) {
            const bool shownOnWhite = onWhite[i] != kWhite;
            const bool shownOnBlack = onBlack[i] != kBlack;
            if (!inPicture(i)) {
                outside += shownOnWhite || shownOnBlack;
                continue;
            }
            EXPECT_EQ(shownOnWhite, shownOnBlack) << "pixel " << i;
            if (!shownOnWhite || !shownOnBlack) continue;
            ++opaque;
            EXPECT_EQ(onWhite[i], onBlack[i]) << "pixel " << i;
            palette.insert(onWhite[i]);
        }
        EXPECT_EQ(outside, 0) << "drawn beyond 16 x 16: stretched";
        // 256 / 3 is 85 in integers, so at least 86 of the 256 pixels must be drawn.
        EXPECT_GT(opaque, kPicture * kPicture / 3) << "a picture, not a speck";
        EXPECT_LT(opaque, kPicture * kPicture) << "not a solid square";
        EXPECT_GE(palette.size(), 4u) << "shaded, not a flat blot";
        pictures.push_back(onWhite);
    }
    // Each pair is compared once, which makes 10 comparisons for five pictures.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << kCodes[a] << " and " << kCodes[b];
}

}  // namespace
