// The icons of the folder-and-drive list, built once from their pixel pictures.
#include "general.h"

#include <array>

#include "iconart.h"

namespace {

constexpr int kFirstCode = 7;
constexpr int kLastCode = 11;
constexpr int kMaskRowBytes = 2;  // 16 one-bit pixels; bitmap rows are WORD-aligned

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

HICON buildIcon(const IconArt& art) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kIconSize;
    info.bmiHeader.biHeight = -kIconSize;  // top-down, like the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const Bitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour.get() || !bits) return nullptr;

    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::array<BYTE, kIconSize * kMaskRowBytes> maskBits{};
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const std::uint32_t pixel = pixelOf(art, art.rows[y][x]);
            pixels[y * kIconSize + x] = pixel;
            if (pixel == 0) maskBits[y * kMaskRowBytes + x / 8] |= 0x80 >> (x % 8);
        }
    }
    const Bitmap mask(CreateBitmap(kIconSize, kIconSize, 1, 1, maskBits.data()));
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
    IconCache() {
        for (int code = kFirstCode; code <= kLastCode; ++code)
            if (const IconArt* art = iconArt(code)) icons_[code - kFirstCode] = buildIcon(*art);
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

HICON KXICON(int code) {
    if (code < kFirstCode || code > kLastCode) return nullptr;
    static const IconCache cache;
    return cache.get(code);
}
