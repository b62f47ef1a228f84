// The imaging toolkit: probe, load to a 24-bit DIB, palette and scaled painting, on WIC.
#pragma once
#include <windows.h>
#include <cstdint>

constexpr std::uint32_t kPxLoadedBit = 2;

struct PXBITMAP {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::uint32_t flags = 0;  // kPxLoadedBit while a picture is held
    HBITMAP dib = nullptr;    // 24-bit bottom-up DIB section
    void* bits = nullptr;
    BITMAPINFOHEADER info{};
};

struct PXFILEINFO {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
};

// Reads the picture's size without decoding pixels (from the file's own header, checked
// against the pixel limit, then from WIC's frame); leaves width/height untouched for files it
// does not recognise or refuses. Returns 1 when recognised.
int PX_FileInfo(const char* path, PXFILEINFO* info, int flags);
int PX_InitBitmap(PXBITMAP* bitmap, int width, int height, int bitsPerPixel);
// Decodes the file into a 24-bit DIB; > 0 on success with kPxLoadedBit set and width/height
// holding the picture's size.
int PX_LoadBitmap(const char* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder);
// A palette only on palettised displays, else 0.
HPALETTE PX_CreatePaintPalette(HDC dc, const PXBITMAP* bitmap);
// StretchDIBits with HALFTONE, clipped to clip (destination coordinates) when given.
int PX_PaintDC(HDC dc, const PXBITMAP* bitmap, const RECT* source, const RECT* sourceClip,
               const RECT* dest, const RECT* clip, DWORD rop);
// Releases the picture; accepts an empty record; clears the loaded bit.
int PX_FreeBitmap(PXBITMAP* bitmap);
