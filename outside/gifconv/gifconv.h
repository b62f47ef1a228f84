// GIF conversion: first frame decoded to an RGB block, and that block saved as a bitmap file.
// Each call that takes a path has a UTF-16 form, which names any file, and an ANSI form, whose
// path is converted once with the active code page before the UTF-16 call; an ANSI path that
// does not convert fails as a missing file does. A null path fails in both.
#pragma once
#include <windows.h>
#include <cstdint>

// Returns a GlobalAlloc (GMEM_MOVEABLE) block of width*height*3 bytes, rows top-down, pixels
// in R, G, B order, no row padding; transparent pixels are laid over RGB(223, 223, 223). 0 on
// failure, for files that are not GIFs, and when the size the file declares is over
// kx::kMaxPicturePixels (refused before decoding). width and height receive the first
// frame's size (untouched on failure); options is set to 0. The caller frees the block.
HGLOBAL ImgDLLReadRGBFromGIF(const wchar_t* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options);
HGLOBAL ImgDLLReadRGBFromGIF(const char* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options);
// The part of the first frame that a boxWidth x boxHeight preview shows, in the block layout
// above, so that neither the block nor the file made from it grows with the picture. Fitted
// (natural 0): the picture scaled down, area-averaged, to the size KXICONISE fits it into the
// box (whole when it fits). Natural size (natural non-zero): its top-left part, at most
// boxWidth x boxHeight, unscaled. width and height receive the block's size, pictureWidth and
// pictureHeight the frame's own (all untouched on failure). Refuses what ImgDLLReadRGBFromGIF
// refuses (above kx::kMaxPicturePixels from the file's header, before decoding), and a box
// with a side of 0 or less.
HGLOBAL ImgDLLReadRGBFromGIFView(const wchar_t* gifPath, std::int32_t boxWidth,
                                 std::int32_t boxHeight, std::int32_t natural, std::int32_t* width,
                                 std::int32_t* height, std::int32_t* pictureWidth,
                                 std::int32_t* pictureHeight);
HGLOBAL ImgDLLReadRGBFromGIFView(const char* gifPath, std::int32_t boxWidth, std::int32_t boxHeight,
                                 std::int32_t natural, std::int32_t* width, std::int32_t* height,
                                 std::int32_t* pictureWidth, std::int32_t* pictureHeight);
// Writes the block as a 24-bit bitmap file through the system's BMP encoder, atomically: a
// uniquely named temporary file in the same folder, then moved over bmpPath, so readers never
// see a half-written file and concurrent writers never mix. Returns 1 on success, 0 otherwise
// (bmpPath is then unchanged and no temporary file is left).
int ImgDLLSaveRGBToBMP(const wchar_t* bmpPath, const void* pixels, std::int32_t width,
                       std::int32_t height);
int ImgDLLSaveRGBToBMP(const char* bmpPath, const void* pixels, std::int32_t width,
                       std::int32_t height);
