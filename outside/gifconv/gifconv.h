// GIF conversion: first frame decoded to an RGB block, and that block saved as a bitmap file.
#pragma once
#include <windows.h>
#include <cstdint>

// Returns a GlobalAlloc (GMEM_MOVEABLE) block of width*height*3 bytes, rows top-down, pixels
// in R, G, B order, no row padding; 0 on failure or when the picture is over the pixel limit.
// width and height receive the picture's size; options is set to 0.
HGLOBAL ImgDLLReadRGBFromGIF(const char* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options);
// Writes the block as a 24-bit bitmap file through the system's BMP encoder, atomically
// (temporary file in the same folder, then replaced). Returns 1 on success, 0 otherwise.
int ImgDLLSaveRGBToBMP(const char* bmpPath, const void* pixels, std::int32_t width,
                       std::int32_t height);
