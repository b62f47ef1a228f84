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
    // The picture reduced (area-averaged) to fit the size given to PX_InitBitmap, made at load
    // when the picture is larger; scaled-down paints draw from it, so a paint stays a small blit.
    HBITMAP reducedDib = nullptr;
    void* reducedBits = nullptr;
    BITMAPINFOHEADER reducedInfo{};
};

// Asked between the steps of a decode (the decoder's reads of the file, each strip of rows
// converted or reduced): a non-zero answer ends it, and the call fails holding nothing. A
// decode nobody waits for any more gives way to the next this way.
struct PXSTOP {
    int (*stopped)(void* context) = nullptr;
    void* context = nullptr;
};

struct PXFILEINFO {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
};

// Every call that takes a path has two forms. The UTF-16 one names any file. The ANSI one
// converts its path once with the active code page and is then the UTF-16 call; a path that
// does not convert fails as a missing file does. A null path fails in both.

// Reads the picture's size: first from the file's own header, which must declare a size
// within kx::kMaxPicturePixels (no decoder sees a file refused here), then from WIC's frame 0.
// bitsPerPixel receives the file's own depth. JPEGs report the size they show at (EXIF
// orientation applied). Leaves the record untouched for files it does not recognise or
// refuses. Returns 1 when recognised. flags is reserved (the preview passes 1).
// Opening a WIC decoder decodes the whole picture, so the decoded picture is kept for the
// PX_LoadBitmap of the same, unchanged file that follows (one decode per probe and load).
// A stop ends the decode; the record is then left untouched and nothing is kept.
int PX_FileInfo(const wchar_t* path, PXFILEINFO* info, int flags, const PXSTOP* stop = nullptr);
int PX_FileInfo(const char* path, PXFILEINFO* info, int flags, const PXSTOP* stop = nullptr);
// Releases what the record holds and records the size the picture will be shown in (the
// load keeps a reduced copy for it) and the depth; 1 on success.
int PX_InitBitmap(PXBITMAP* bitmap, int width, int height, int bitsPerPixel);
// Decodes the file into a 24-bit bottom-up DIB section (B, G, R; transparency laid over the
// light grey RGB(223, 223, 223)); returns 1 with kPxLoadedBit set and width/height holding the
// picture's size, 0 on failure (the record then holds nothing). bitsPerPixel is 0 (the
// file's own depth, shown as 24-bit) or 24; colourOrder must be 1 (B, G, R). A stop fails it.
int PX_LoadBitmap(const wchar_t* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder,
                  const PXSTOP* stop = nullptr);
int PX_LoadBitmap(const char* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder,
                  const PXSTOP* stop = nullptr);
// Probes and loads in one: the picture as PX_LoadBitmap loads it, shown fitted into a
// boxWidth x boxHeight box. Where the decoder offers scaled decoding the picture is decoded
// straight to about the fitted size; the bitmap then holds that, and info the picture's own
// size and depth. Returns 1 with kPxLoadedBit set, 0 on failure (both records then hold
// nothing new; so does a stop).
int PX_LoadBitmapFitted(const wchar_t* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                        int boxHeight, const PXSTOP* stop = nullptr);
int PX_LoadBitmapFitted(const char* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                        int boxHeight, const PXSTOP* stop = nullptr);
// The thumbnail a JPEG's EXIF block carries, when it has the picture's aspect within 1 %,
// loaded as PX_LoadBitmapFitted loads the picture (info: the picture's own size); it shows
// at once while the picture decodes. 0 when there is none.
int PX_LoadThumbnail(const wchar_t* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                     int boxHeight);
int PX_LoadThumbnail(const char* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                     int boxHeight);
// Loads a block of width x height R, G, B pixels (rows top-down, no padding), as the GIF
// conversion makes it, the way PX_LoadBitmap loads a file: 1 with kPxLoadedBit set, 0 on
// failure (the record then holds nothing). The block is copied; the caller keeps it.
int PX_LoadBitmapFromRGB(const void* pixels, int width, int height, PXBITMAP* bitmap);
// A halftone palette only on palettised displays (RASTERCAPS & RC_PALETTE), else 0. The caller
// deletes it.
HPALETTE PX_CreatePaintPalette(HDC dc, const PXBITMAP* bitmap);
// Draws source (picture pixels, top-down; default the whole picture) scaled into dest (DC
// coordinates; default source) with HALFTONE stretching, clipped to clip (DC coordinates)
// when given. Parts of source outside the picture or outside sourceClip are not drawn. A dest
// whose top is negative is the natural-size form: the picture is placed -top pixels down, so
// dest (100, -75, 400, 125) with source (0, 0, 300, 200) draws a 100 x 50 picture unscaled at
// (100, 75). Returns 1 when the call succeeded (also when nothing lay inside), 0 otherwise.
int PX_PaintDC(HDC dc, const PXBITMAP* bitmap, const RECT* source, const RECT* sourceClip,
               const RECT* dest, const RECT* clip, DWORD rop);
// Releases the picture and empties the record (loaded bit clear); accepts an empty record.
int PX_FreeBitmap(PXBITMAP* bitmap);
