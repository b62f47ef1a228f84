// Image header reading over any bytes: no over-read (ASan), and a result only for the format
// whose signature the bytes begin with; the whole-file GIF and ICO judges over the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "imageheader.h"
#include "wholepicture.h"

namespace {

bool startsWith(const std::uint8_t* data, std::size_t size, const char* signature,
                std::size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

kx::ImageFormat expectedFormat(const std::uint8_t* data, std::size_t size) {
    if (startsWith(data, size, "\x89PNG", 4)) return kx::ImageFormat::Png;
    if (startsWith(data, size, "GIF8", 4)) return kx::ImageFormat::Gif;
    if (startsWith(data, size, "\xFF\xD8", 2)) return kx::ImageFormat::Jpeg;
    if (startsWith(data, size, "BM", 2)) return kx::ImageFormat::Bmp;
    if (startsWith(data, size, "II", 2) || startsWith(data, size, "MM", 2)) {
        return kx::ImageFormat::Tiff;
    }
    return kx::ImageFormat::Ico;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so any read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto header = kx::readImageHeader(bytes.data(), bytes.size());
    if (header) {
        FUZZ_CHECK(header->format == expectedFormat(bytes.data(), bytes.size()));
        if (header->format == kx::ImageFormat::Ico) {
            FUZZ_CHECK(header->width >= 1 && header->width <= 256);
            FUZZ_CHECK(header->height >= 1 && header->height <= 256);
        }
        if (header->format == kx::ImageFormat::Jpeg || header->format == kx::ImageFormat::Gif) {
            FUZZ_CHECK(header->width <= 0x1FFFE && header->height <= 0x1FFFE);
        }
        const bool allowed = kx::pictureSizeAllowed(header->width, header->height);
        if (allowed) {
            FUZZ_CHECK(std::uint64_t(header->width) * header->height <= kx::kMaxPicturePixels);
        }
    }
    // The whole-file judges: no over-read, and what they admit is within the limits.
    kx::GifLayout layout;
    if (kx::walkGif(bytes.data(), bytes.size(), layout)) {
        FUZZ_CHECK(layout.frames >= 1 && layout.firstImageEnd <= bytes.size());
        FUZZ_CHECK(kx::pictureSizeAllowed(layout.width, layout.height));
        const std::string alone = kx::firstFrameGif(bytes.data(), bytes.size(), layout);
        FUZZ_CHECK(alone.size() == layout.firstImageEnd + 1);
    }
    kx::ImageHeader largest{};
    if (kx::judgeIco(bytes.data(), bytes.size(), largest)) {
        FUZZ_CHECK(largest.width <= 256 && largest.height <= 256);
    }
    return 0;
}
