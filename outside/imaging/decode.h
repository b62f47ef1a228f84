// Decoding a picture file into a 24-bit bottom-up DIB section, and the one decoded picture
// kept between the probe and the load that follows it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include "wic.h"

namespace kx::imaging {

// Owns a DIB section.
class DibSection {
public:
    DibSection() = default;
    DibSection(HBITMAP bitmap, void* bits) : bitmap_(bitmap), bits_(bits) {}
    ~DibSection() { reset(); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    DibSection(DibSection&& other) noexcept
        : bitmap_(std::exchange(other.bitmap_, nullptr)),
          bits_(std::exchange(other.bits_, nullptr)) {}
    DibSection& operator=(DibSection&& other) noexcept {
        if (this != &other) {
            reset();
            bitmap_ = std::exchange(other.bitmap_, nullptr);
            bits_ = std::exchange(other.bits_, nullptr);
        }
        return *this;
    }
    void reset() {
        if (bitmap_) DeleteObject(std::exchange(bitmap_, nullptr));
        bits_ = nullptr;
    }
    // Hands the section over to a caller that frees it with DeleteObject.
    HBITMAP release() {
        bits_ = nullptr;
        return std::exchange(bitmap_, nullptr);
    }
    HBITMAP get() const { return bitmap_; }
    void* bits() const { return bits_; }
    explicit operator bool() const { return bitmap_ != nullptr; }

private:
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
};

// Bytes per row of a 24-bit DIB: rows are padded to four bytes.
inline std::size_t dibStride(std::uint32_t width) {
    return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

BITMAPINFOHEADER dibHeader(std::int32_t width, std::int32_t height);

// A new 24-bit bottom-up DIB section; empty when it cannot be made.
DibSection createDib(std::int32_t width, std::int32_t height);

struct DecodedPicture {
    wic::FileStamp stamp;
    std::int32_t width = 0;  // of the DIB, as shown (after any EXIF turn)
    std::int32_t height = 0;
    std::int32_t pictureWidth = 0;   // the picture's own size as shown; more than the DIB's
    std::int32_t pictureHeight = 0;  // when its decoder scaled it down
    std::int32_t fileBitsPerPixel = 0;
    DibSection dib;
};

// Checks the file's own header against the pixel limit, then decodes frame 0. nullopt for
// files that are refused, unknown or broken. Given a box, a decoder that offers scaled
// decoding decodes straight to the least size it can make that still covers the picture
// fitted into the box. A stop ends the decode between its steps: nullopt, nothing held.
std::optional<DecodedPicture> decodePicture(const wchar_t* path, int boxWidth = 0,
                                            int boxHeight = 0,
                                            const wic::StopCheck* stop = nullptr);

// The thumbnail of a JPEG's EXIF block, shown as the picture would be (EXIF turn applied),
// when its aspect is the picture's within 1 %; pictureWidth and pictureHeight hold the
// picture's own size. nullopt when there is none, or another shape, or it cannot be read.
std::optional<DecodedPicture> decodeThumbnail(const wchar_t* path);

// The frame (width x height as stored, shown under orientation) decoded by its decoder's own
// scaling to cover the picture fitted into the box; nullopt when the decoder offers none, the
// picture needs no reduction, or the scaled decode fails.
std::optional<DecodedPicture> decodeScaled(IWICBitmapSource* frame, UINT width, UINT height,
                                           int orientation, int boxWidth, int boxHeight,
                                           const wic::StopCheck* stop = nullptr);

// The last probed picture, kept so that the load that follows does not decode again.
void keepDecoded(DecodedPicture picture);
// Takes the kept picture when it is still the same version of path (the same UTF-16 name, size
// and write time); nullopt otherwise.
std::optional<DecodedPicture> takeDecoded(const wchar_t* path);

// Area-averages a picture, fed one row at a time from the top, down to a smaller size: each
// reduced pixel is the rounded mean of the source pixels it covers.
class AreaReducer {
public:
    // Not valid when the reduced size is empty or larger than the picture.
    AreaReducer(std::int32_t width, std::int32_t height, std::int32_t reducedWidth,
                std::int32_t reducedHeight);
    bool valid() const { return !first_.empty(); }
    // Adds the next picture row (width pixels of B, G, R). Returns the index of the reduced
    // row this completes, whose pixels row() then holds, or -1.
    std::int32_t addRow(const std::uint8_t* pixels);
    const std::uint8_t* row() const { return row_.data(); }

private:
    std::int32_t rowEnd(std::int32_t reducedRow) const;

    std::int32_t height_ = 0, reducedWidth_ = 0, reducedHeight_ = 0;
    std::vector<std::int32_t> first_;
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint8_t> row_;
    std::int32_t rowsSeen_ = 0, bottom_ = 0, reducedRowsDone_ = 0;
};

// The picture (a 24-bit bottom-up DIB's bits) area-averaged down to the given size, which must
// not exceed the picture's; empty when it cannot be made or stop asks for an end part-way.
DibSection reduceDib(const void* bits, std::int32_t width, std::int32_t height,
                     std::int32_t reducedWidth, std::int32_t reducedHeight,
                     const wic::StopCheck* stop = nullptr);

// Size of the picture as shown under the orientation.
inline bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
// Places the top-down packed 24-bit picture (width x height as stored) into the DIB of the
// shown size, turned and mirrored so it shows upright.
void orientInto(const std::uint8_t* stored, std::uint32_t width, std::uint32_t height,
                int orientation, std::uint8_t* dibBits);

}  // namespace kx::imaging
