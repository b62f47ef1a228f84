// Reads a picture's width and height from the file's own header, without decoding, so that
// oversized pictures are refused before any decoder sees them. Bounds-checked throughout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

enum class ImageFormat { Png, Gif, Jpeg, Bmp, Tiff, Ico };

struct ImageHeader {
    ImageFormat format;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Pictures above this many pixels are refused (decompression bombs).
constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// nullopt when the bytes are not a recognised picture header or the header is cut short.
std::optional<ImageHeader> readImageHeader(const std::uint8_t* data, std::size_t size);

// True when width x height is positive, within kMaxPicturePixels, and a 32-bit-per-pixel
// buffer of it fits in a 32-bit size_t.
bool pictureSizeAllowed(std::uint64_t width, std::uint64_t height);

}  // namespace kx
