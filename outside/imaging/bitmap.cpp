// Probing, loading and freeing pictures.
#include <exception>
#include "decode.h"
#include "imaging.h"

namespace {

using kx::imaging::DecodedPicture;

void adopt(PXBITMAP& bitmap, DecodedPicture& picture) {
    bitmap.width = picture.width;
    bitmap.height = picture.height;
    bitmap.bitsPerPixel = 24;
    bitmap.info = kx::imaging::dibHeader(picture.width, picture.height);
    bitmap.bits = picture.dib.bits();
    bitmap.dib = picture.dib.release();
    bitmap.flags |= kPxLoadedBit;
}

}  // namespace

int PX_FileInfo(const char* path, PXFILEINFO* info, int /*flags*/) {
    if (!info) return 0;
    try {
        auto picture = kx::imaging::decodePicture(path);
        if (!picture) return 0;
        info->width = picture->width;
        info->height = picture->height;
        info->bitsPerPixel = picture->fileBitsPerPixel;
        kx::imaging::keepDecoded(std::move(*picture));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int PX_InitBitmap(PXBITMAP* bitmap, int width, int height, int bitsPerPixel) {
    if (!bitmap) return 0;
    PX_FreeBitmap(bitmap);
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    return 1;
}

int PX_LoadBitmap(const char* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder) {
    // Pictures are held as 24-bit B, G, R whatever the file's depth: 0 asks for the file's
    // own depth, which the display path shows the same way.
    if (!bitmap || (bitsPerPixel != 0 && bitsPerPixel != 24) || colourOrder != 1) return 0;
    try {
        auto picture = kx::imaging::takeDecoded(path);
        if (!picture) picture = kx::imaging::decodePicture(path);
        if (!picture) return 0;
        PX_FreeBitmap(bitmap);
        adopt(*bitmap, *picture);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int PX_FreeBitmap(PXBITMAP* bitmap) {
    if (!bitmap) return 0;
    if (bitmap->dib) DeleteObject(bitmap->dib);
    *bitmap = PXBITMAP{};
    return 1;
}
