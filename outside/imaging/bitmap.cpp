// Probing, loading and freeing pictures.
#include <exception>
#include "decode.h"
#include "imaging.h"
#include "placement.h"
#include "wic.h"

namespace {

using kx::imaging::DecodedPicture;

using kx::wic::StopCheck;

// A null stop gives a default check, so the callers can pass on its address without testing for
// null themselves.
StopCheck stopCheck(const PXSTOP* stop) {
    return stop ? StopCheck(stop->stopped, stop->context) : StopCheck();
}

// The copy for painting small: the picture fitted into the box it is going to be shown in.
// False when stop ended it part-way.
bool addReduced(PXBITMAP& bitmap, int boxWidth, int boxHeight, const StopCheck& stop) {
    // Without a real box there is nothing to fit into, and the full picture alone counts as
    // success.
    if (boxWidth <= 0 || boxHeight <= 0) return true;
    // Both sides must fit for the copy to be skipped: a 4000 x 300 picture in an 800 x 600 box is
    // still reduced, because its width alone exceeds the box.
    if (bitmap.width <= boxWidth && bitmap.height <= boxHeight) return true;
    const kx::Box fit = kx::fitPicture(bitmap.width, bitmap.height, boxWidth, boxHeight);
    auto reduced = kx::imaging::reduceDib(bitmap.bits, bitmap.width, bitmap.height, fit.width,
                                          fit.height, &stop);
    // An empty result has two meanings. After a stop the load has to fail; otherwise the copy just
    // could not be made, and the full picture stays usable with the reduced fields left unset.
    if (!reduced) return !stop.requested();
    bitmap.reducedInfo = kx::imaging::dibHeader(fit.width, fit.height);
    // The pixel pointer is read before release(), which clears it in the DibSection. From then on
    // PX_FreeBitmap is what deletes the section.
    bitmap.reducedBits = reduced.bits();
    bitmap.reducedDib = reduced.release();
    return true;
}

// Moves the DIB section into bitmap and leaves picture's sizes and depth readable, which loadInto
// relies on afterwards. It overwrites the handle without deleting an old one, so bitmap must have
// been freed first.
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

int PX_FileInfo(const wchar_t* path, PXFILEINFO* info, int /*flags*/, const PXSTOP* stop) {
    if (!info) return 0;
    try {
        const StopCheck check = stopCheck(stop);
        // A 0 x 0 box rules out scaled decoding, so width and height are the picture's full size
        // and the kept pixels will suit a later load for whatever box.
        auto picture = kx::imaging::decodePicture(path, 0, 0, &check);
        if (!picture) return 0;
        info->width = picture->width;
        info->height = picture->height;
        info->bitsPerPixel = picture->fileBitsPerPixel;
        // Has to come after info is filled, since the picture is moved away here.
        kx::imaging::keepDecoded(std::move(*picture));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int PX_InitBitmap(PXBITMAP* bitmap, int width, int height, int bitsPerPixel) {
    if (!bitmap) return 0;
    // The free looks at the handles in the struct, so bitmap must come in either zeroed or holding
    // an earlier load, not uninitialised.
    PX_FreeBitmap(bitmap);
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    return 1;
}

int PX_LoadBitmap(const wchar_t* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder,
                  const PXSTOP* stop) {
    // Pictures are held as 24-bit B, G, R whatever the file's depth: 0 asks for the file's
    // own depth, which the display path shows the same way.
    if (!bitmap || (bitsPerPixel != 0 && bitsPerPixel != 24) || colourOrder != 1) return 0;
    try {
        // The size PX_InitBitmap recorded is the box the picture will be shown in.
        const int boxWidth = bitmap->width, boxHeight = bitmap->height;
        const StopCheck check = stopCheck(stop);
        // Uses the pixels a preceding PX_FileInfo left behind, if they are still for this version
        // of the file. The kept picture is gone after this call even when it did not match.
        auto picture = kx::imaging::takeDecoded(path);
        if (!picture) picture = kx::imaging::decodePicture(path, 0, 0, &check);
        // Clears width and height along with the old picture, which is why the box was copied out
        // above.
        PX_FreeBitmap(bitmap);
        if (!picture) return 0;
        adopt(*bitmap, *picture);
        // Only a stop gets here; the full picture already adopted is freed again so that a stopped
        // load leaves an empty bitmap.
        if (!addReduced(*bitmap, boxWidth, boxHeight, check)) {
            PX_FreeBitmap(bitmap);
            return 0;
        }
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

// Decodes with decode (a picture, or its thumbnail) into bitmap for a box of the given size,
// recording the picture's own size and depth in info.
template <class Decode>
int loadInto(PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth, int boxHeight, const StopCheck& stop,
             Decode&& decode) {
    if (!info || !bitmap) return 0;
    try {
        // Freed before decoding, so a failed decode leaves the bitmap empty instead of showing the
        // previous picture.
        PX_FreeBitmap(bitmap);
        auto picture = decode();
        if (!picture) return 0;
        adopt(*bitmap, *picture);
        if (!addReduced(*bitmap, boxWidth, boxHeight, stop)) {
            PX_FreeBitmap(bitmap);
            return 0;
        }
        // info is written only on success. These are the sizes of the picture itself: a 4000 x
        // 3000 file decoded straight to 1000 x 750 reports 4000 x 3000 here, while bitmap holds
        // 1000 x 750.
        info->width = picture->pictureWidth;
        info->height = picture->pictureHeight;
        info->bitsPerPixel = picture->fileBitsPerPixel;
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

int PX_LoadBitmapFitted(const wchar_t* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                        int boxHeight, const PXSTOP* stop) {
    const StopCheck check = stopCheck(stop);
    return loadInto(info, bitmap, boxWidth, boxHeight, check,
                    [&] { return kx::imaging::decodePicture(path, boxWidth, boxHeight, &check); });
}

int PX_LoadThumbnail(const wchar_t* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                     int boxHeight) {
    // The box plays no part in decoding the thumbnail; it only decides whether addReduced makes a
    // smaller copy of it.
    return loadInto(info, bitmap, boxWidth, boxHeight, StopCheck(),
                    [&] { return kx::imaging::decodeThumbnail(path); });
}

// The ANSI forms: the path converted once, then the UTF-16 call. Converting throws only when
// memory runs out, which no call lets out.
namespace {

template <class Call>
int withWidePath(const char* path, Call&& call) {
    try {
        // Named so that the string outlives the call, which works on a pointer obtained from it.
        const std::wstring wide = kx::wic::widePath(path);
        return call(kx::wic::pathOrNull(wide));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

int PX_FileInfo(const char* path, PXFILEINFO* info, int flags, const PXSTOP* stop) {
    return withWidePath(path,
                        [&](const wchar_t* wide) { return PX_FileInfo(wide, info, flags, stop); });
}

int PX_LoadBitmap(const char* path, PXBITMAP* bitmap, int bitsPerPixel, int colourOrder,
                  const PXSTOP* stop) {
    return withWidePath(path, [&](const wchar_t* wide) {
        return PX_LoadBitmap(wide, bitmap, bitsPerPixel, colourOrder, stop);
    });
}

int PX_LoadBitmapFitted(const char* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                        int boxHeight, const PXSTOP* stop) {
    return withWidePath(path, [&](const wchar_t* wide) {
        return PX_LoadBitmapFitted(wide, info, bitmap, boxWidth, boxHeight, stop);
    });
}

int PX_LoadThumbnail(const char* path, PXFILEINFO* info, PXBITMAP* bitmap, int boxWidth,
                     int boxHeight) {
    return withWidePath(path, [&](const wchar_t* wide) {
        return PX_LoadThumbnail(wide, info, bitmap, boxWidth, boxHeight);
    });
}

int PX_LoadBitmapFromRGB(const void* pixels, int width, int height, PXBITMAP* bitmap) {
    if (!bitmap) return 0;
    // As in PX_LoadBitmap, the box is whatever size the struct held on entry and must be read
    // before the free wipes it.
    const int boxWidth = bitmap->width, boxHeight = bitmap->height;
    PX_FreeBitmap(bitmap);
    if (!pixels) return 0;
    try {
        DecodedPicture picture;
        picture.width = width;
        picture.height = height;
        picture.dib = kx::imaging::createDib(width, height);  // refuses sizes out of bounds
        if (!picture.dib) return 0;
        const std::size_t rowBytes = std::size_t(width) * 3;
        const std::size_t stride = kx::imaging::dibStride(std::uint32_t(width));
        const auto* from = static_cast<const std::uint8_t*>(pixels);
        auto* bits = static_cast<std::uint8_t*>(picture.dib.bits());
        // Source rows are packed while DIB rows are padded: at width 5 the source advances 15
        // bytes and the DIB 16. With height 3, source row 0 lands in DIB row 2.
        for (int y = 0; y < height; ++y, from += rowBytes) {
            std::uint8_t* to = bits + stride * std::size_t(height - 1 - y);  // bottom-up
            for (std::size_t i = 0; i < rowBytes; i += 3) {
                to[i] = from[i + 2], to[i + 1] = from[i + 1], to[i + 2] = from[i];
            }
        }
        adopt(*bitmap, picture);
        // The result is ignored on purpose of the return value: the full picture is loaded whether
        // or not the smaller copy could be made.
        addReduced(*bitmap, boxWidth, boxHeight, StopCheck());
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

// Resetting the whole struct also drops the recorded box and the loaded flag, and leaves no stale
// handle for a second call to delete.
int PX_FreeBitmap(PXBITMAP* bitmap) {
    if (!bitmap) return 0;
    if (bitmap->dib) DeleteObject(bitmap->dib);
    if (bitmap->reducedDib) DeleteObject(bitmap->reducedDib);
    *bitmap = PXBITMAP{};
    return 1;
}
