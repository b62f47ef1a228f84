// The icons of the folder-and-drive list, built once from their pixel pictures.
#include "general.h"

#include <algorithm>
#include <array>
#include <vector>

#include "iconart.h"

namespace {

constexpr int kFirstCode = 7;
constexpr int kLastCode = 11;

class Bitmap {
public:
    explicit Bitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() {
        if (bitmap_) DeleteObject(bitmap_);
    }
    HBITMAP get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

// Premultiplied BGRA: an opaque ink as is, transparency as zero (alpha 0, black), which is
// also what the mask needs under a transparent pixel.
std::uint32_t pixelOf(const IconArt& art, char key) {
    for (const Ink& ink : art.inks) {
        if (ink.key != key) continue;
        return 0xFF000000u | (std::uint32_t{GetRValue(ink.colour)} << 16) |
               (std::uint32_t{GetGValue(ink.colour)} << 8) | GetBValue(ink.colour);
    }
    return 0;
}

// DrawIcon always draws at the system icon size, stretching a smaller icon. The picture
// therefore sits at 1:1 in the top-left corner of a transparent canvas of that size, so
// DrawIcon and DrawIconEx at the icon's own size both show it as drawn, 16 x 16.
HICON buildIcon(const IconArt& art, int factor) {
    const int side = kIconSize * factor;
    const int width = std::max(side, GetSystemMetrics(SM_CXICON));
    const int height = std::max(side, GetSystemMetrics(SM_CYICON));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, like the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const Bitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour.get() || !bits) return nullptr;

    // One-bit mask rows are WORD-aligned; a set bit keeps the background.
    const int maskRowBytes = (width + 15) / 16 * 2;
    std::vector<BYTE> maskBits(static_cast<size_t>(maskRowBytes) * height, 0xFF);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(pixels, pixels + width * height, 0u);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint32_t pixel = pixelOf(art, art.rows[y / factor][x / factor]);
            if (pixel == 0) continue;
            pixels[y * width + x] = pixel;
            maskBits[y * maskRowBytes + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        }
    }
    const Bitmap mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
    if (!mask.get()) return nullptr;

    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmMask = mask.get();
    icon.hbmColor = colour.get();
    return CreateIconIndirect(&icon);  // copies both bitmaps
}

// Lives as long as the module; the icons go with it when the library is unloaded.
class IconCache {
public:
    explicit IconCache(int factor) {
        for (int code = kFirstCode; code <= kLastCode; ++code)
            if (const IconArt* art = iconArt(code))
                icons_[code - kFirstCode] = buildIcon(*art, factor);
    }
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;
    ~IconCache() {
        for (HICON icon : icons_)
            if (icon) DestroyIcon(icon);
    }
    HICON get(int code) const { return icons_[code - kFirstCode]; }

private:
    std::array<HICON, kLastCode - kFirstCode + 1> icons_{};
};

}  // namespace

HICON KXICON(int code) { return KXICONSCALED(code, 1); }

HICON KXICONSCALED(int code, int factor) {
    if (code < kFirstCode || code > kLastCode) return nullptr;
    // Each size is built the first time it is asked for.
    switch (std::clamp(factor, 1, 4)) {
        case 1: {
            static const IconCache cache(1);
            return cache.get(code);
        }
        case 2: {
            static const IconCache cache(2);
            return cache.get(code);
        }
        case 3: {
            static const IconCache cache(3);
            return cache.get(code);
        }
        default: {
            static const IconCache cache(4);
            return cache.get(code);
        }
    }
}
