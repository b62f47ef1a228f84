// GIF and ICO files judged by everything they hold, from their block structure and directory,
// without decoding: a header near the start tells nothing of the frames or pictures after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "imageheader.h"

namespace kx {

struct GifLayout {
    // The first frame's canvas: the logical screen widened to reach the first image.
    std::uint32_t width = 0, height = 0;
    std::size_t firstImageEnd = 0;  // offset just past the first image's data
    std::size_t frames = 0;         // images found before the trailer or the end
};

// Walks every block of a GIF (all images and extensions; image data is skipped, never
// decoded). False when the bytes are not a GIF, hold no complete first image, or the first
// frame's canvas or any image is over kMaxPicturePixels. A file cut short after its first
// image, or with bytes that are no block, ends the walk there.
bool walkGif(const std::uint8_t* data, std::size_t size, GifLayout& layout);

// The first frame alone as a GIF file: everything up to the end of the first image (header,
// colour table, the extensions before it), then the trailer. Empty when layout does not fit.
std::string firstFrameGif(const std::uint8_t* data, std::size_t size, const GifLayout& layout);

// Judges an ICO by the pictures its entries hold (a PNG's own header, or a bitmap's info
// header), not by the sizes its directory claims. False when it is no ICO, an entry lies
// outside the file, or a held picture is larger than its entry declares (at most 256 x 256);
// largest then gets the size of the largest picture.
bool judgeIco(const std::uint8_t* data, std::size_t size, ImageHeader& largest);

}  // namespace kx
