// First frame of a GIF as a block of R, G, B pixels.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include "gifconv.h"
#include "imaging/decode.h"
#include "imaging/wic.h"
#include "placement.h"

namespace {

// Owns a global memory block until it is handed over.
class GlobalBlock {
public:
    // A failed allocation leaves memory_ null, so callers test get() before they lock or fill the
    // block.
    explicit GlobalBlock(SIZE_T bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~GlobalBlock() {
        if (memory_) GlobalFree(memory_);
    }
    // Copying is disabled because two owners of one handle would free it twice.
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const { return memory_; }
    // Empties the owner as it returns the handle, so the destructor then frees nothing and the
    // receiver has to call GlobalFree.
    HGLOBAL release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

// Holds a movable block locked while its bytes are written: the handle of such a block is not an
// address, and bytes() is valid only while this guard lives. Declare it after the GlobalBlock, so
// that it unlocks before the block can be freed.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
    ~GlobalLockGuard() {
        // A failed lock took no lock count, so there is nothing to undo.
        if (bytes_) GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    BYTE* bytes() const { return static_cast<BYTE*>(bytes_); }

private:
    HGLOBAL memory_;
    void* bytes_;
};

// Frame 0 of a file whose own header declares a GIF within the pixel limit.
struct OpenedGif {
    kx::ComPtr<IWICImagingFactory> factory;
    kx::ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
};

// Fills gif and returns true only when the header check, the opening of the frame and the size
// query all succeed. After false, gif may be partly filled and is not to be used.
bool openGif(const wchar_t* gifPath, OpenedGif& gif) {
    kx::wic::CheckedFile checked;
    // The header is judged before any imaging object is created, so a file of another format or
    // over the limit is turned away without decoding.
    if (!kx::wic::checkPictureFile(gifPath, checked) ||
        checked.header.format != kx::ImageFormat::Gif) {
        return false;
    }
    gif.factory = kx::wic::createFactory();
    gif.frame = kx::wic::openFrame(gif.factory.get(), gifPath, &GUID_ContainerFormatGif);
    return gif.frame && SUCCEEDED(gif.frame->GetSize(&gif.width, &gif.height));
}

// A block of width x height R, G, B pixels copied from source (which is that size).
HGLOBAL copyToBlock(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width,
                    UINT height) {
    // Sizes passed the pixel limit, which also keeps w * h * 4 within 32 bits.
    const SIZE_T rowBytes = SIZE_T(width) * 3;
    // Rows follow each other without padding: 5 pixels take 15 bytes, where a bitmap file would
    // pad the row to 16.
    GlobalBlock block(rowBytes * height);
    if (!block.get()) return nullptr;
    {
        // The inner scope ends the lock before the handle is released to the caller. On an early
        // return the lock goes first and the block is then freed.
        GlobalLockGuard lock(block.get());
        if (!lock.bytes()) return nullptr;
        const kx::wic::PixelTarget target{lock.bytes(), 0, std::ptrdiff_t(rowBytes), true};
        if (!kx::wic::copyFrame24(factory, source, width, height, target)) return nullptr;
    }
    return block.release();
}

HGLOBAL readFirstFrame(const wchar_t* gifPath, std::int32_t& width, std::int32_t& height) {
    // Declared before gif, so it is destroyed after it: the COM pointers in gif must be released
    // while the apartment is still open.
    kx::ComApartment apartment;
    if (!apartment.usable()) return nullptr;
    OpenedGif gif;
    if (!openGif(gifPath, gif)) return nullptr;
    HGLOBAL memory = copyToBlock(gif.factory.get(), gif.frame.get(), gif.width, gif.height);
    if (!memory) return nullptr;
    // The sizes are written only once the block exists, which keeps them untouched on failure.
    width = std::int32_t(gif.width);
    height = std::int32_t(gif.height);
    return memory;
}

// The top-left width x height of the frame, unscaled.
HGLOBAL readTopLeft(const OpenedGif& gif, UINT width, UINT height) {
    // The whole frame needs no clipper and is copied directly.
    if (width == gif.width && height == gif.height) {
        return copyToBlock(gif.factory.get(), gif.frame.get(), width, height);
    }
    kx::ComPtr<IWICBitmapClipper> clipper;
    // The rectangle must lie inside the frame; readView ensures this by taking the smaller of
    // frame and box on each side.
    const WICRect part{0, 0, INT(width), INT(height)};
    if (FAILED(gif.factory->CreateBitmapClipper(clipper.put())) ||
        FAILED(clipper->Initialize(gif.frame.get(), &part))) {
        return nullptr;
    }
    return copyToBlock(gif.factory.get(), clipper.get(), width, height);
}

// The frame area-averaged down to width x height while its rows are converted, as the imaging
// toolkit averages a picture it shows small: only one strip and the result are held. (This
// platform's scaler samples the nearest pixel in every mode, which turns the dithering of a
// GIF into stripes or a flat colour.)
HGLOBAL readReduced(const OpenedGif& gif, UINT width, UINT height) {
    // Takes source rows from top to bottom and gives back a finished row from time to time, so the
    // rows must be fed in order and none left out.
    kx::imaging::AreaReducer reducer(std::int32_t(gif.width), std::int32_t(gif.height),
                                     std::int32_t(width), std::int32_t(height));
    if (!reducer.valid()) return nullptr;
    const SIZE_T rowBytes = SIZE_T(width) * 3;
    GlobalBlock block(rowBytes * height);
    if (!block.get()) return nullptr;
    GlobalLockGuard lock(block.get());
    if (!lock.bytes()) return nullptr;
    const std::size_t sourceRowBytes = std::size_t(gif.width) * 3;
    const bool copied = kx::wic::forEachStrip24(
        gif.factory.get(), gif.frame.get(), gif.width, gif.height,
        [&](const BYTE* rows, UINT, UINT count) {
            for (UINT r = 0; r < count; ++r) {
                const std::int32_t done = reducer.addRow(rows + sourceRowBytes * r);
                // A negative result means that no output row is complete yet; otherwise it is the
                // index of the finished row, which is copied out before the next addRow.
                if (done < 0) continue;
                const BYTE* from = reducer.row();
                BYTE* to = lock.bytes() + rowBytes * std::size_t(done);
                for (UINT x = 0; x < width; ++x, from += 3, to += 3) {
                    // Swaps the first and third bytes, turning B, G, R into the R, G, B order of
                    // the block.
                    to[0] = from[2], to[1] = from[1], to[2] = from[0];
                }
            }
            return true;
        });
    // The handle leaves block before lock unlocks it, which works because the memory itself stays
    // alive. On failure the lock is undone first and the block then freed.
    return copied ? block.release() : nullptr;
}

struct View {
    std::int32_t width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
};

HGLOBAL readView(const wchar_t* gifPath, std::int32_t boxWidth, std::int32_t boxHeight,
                 bool natural, View& view) {
    // Checked first because the sides are cast to UINT below, where -1 would become 4294967295 and
    // pass as a huge box.
    if (boxWidth <= 0 || boxHeight <= 0) return nullptr;
    kx::ComApartment apartment;
    if (!apartment.usable()) return nullptr;
    OpenedGif gif;
    if (!openGif(gifPath, gif)) return nullptr;
    UINT width = 0, height = 0;
    HGLOBAL memory = nullptr;
    if (natural) {
        // Each side is cut on its own: a 1000 x 50 frame in a 200 x 200 box gives 200 x 50.
        width = std::min(gif.width, UINT(boxWidth));
        height = std::min(gif.height, UINT(boxHeight));
        memory = readTopLeft(gif, width, height);
    } else {
        // Both sides shrink by the same ratio: a 400 x 200 frame in a 100 x 100 box gives 100 x
        // 50.
        const kx::Box fit =
            kx::fitPicture(std::int32_t(gif.width), std::int32_t(gif.height), boxWidth, boxHeight);
        width = UINT(fit.width), height = UINT(fit.height);
        // The fit never enlarges, so a size that differs from the frame's is a reduction, which is
        // all readReduced is meant for.
        memory = width == gif.width && height == gif.height
                     ? copyToBlock(gif.factory.get(), gif.frame.get(), width, height)
                     : readReduced(gif, width, height);
    }
    if (!memory) return nullptr;
    view = View{std::int32_t(width), std::int32_t(height), std::int32_t(gif.width),
                std::int32_t(gif.height)};
    return memory;
}

}  // namespace

HGLOBAL ImgDLLReadRGBFromGIF(const wchar_t* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options) {
    if (options) *options = 0;
    // Standard exceptions, such as a failed allocation, end here as a null result. Nothing after
    // the block is obtained can throw, so it cannot be lost on the way out.
    try {
        std::int32_t w = 0, h = 0;
        HGLOBAL memory = readFirstFrame(gifPath, w, h);
        if (!memory) return nullptr;
        if (width) *width = w;
        if (height) *height = h;
        return memory;
    } catch (const std::exception&) {
        return nullptr;
    }
}

HGLOBAL ImgDLLReadRGBFromGIFView(const wchar_t* gifPath, std::int32_t boxWidth,
                                 std::int32_t boxHeight, std::int32_t natural, std::int32_t* width,
                                 std::int32_t* height, std::int32_t* pictureWidth,
                                 std::int32_t* pictureHeight) {
    try {
        View view;
        HGLOBAL memory = readView(gifPath, boxWidth, boxHeight, natural != 0, view);
        if (!memory) return nullptr;
        if (width) *width = view.width;
        if (height) *height = view.height;
        if (pictureWidth) *pictureWidth = view.pictureWidth;
        if (pictureHeight) *pictureHeight = view.pictureHeight;
        return memory;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The ANSI forms: the path converted once, then the UTF-16 call.
HGLOBAL ImgDLLReadRGBFromGIF(const char* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options) {
    // Set before the conversion, so options is 0 even when the path cannot be converted.
    if (options) *options = 0;
    try {
        // Kept in a named variable so that the text outlives the call that reads it.
        const std::wstring wide = kx::wic::widePath(gifPath);
        return ImgDLLReadRGBFromGIF(kx::wic::pathOrNull(wide), width, height, options);
    } catch (const std::exception&) {
        return nullptr;
    }
}

HGLOBAL ImgDLLReadRGBFromGIFView(const char* gifPath, std::int32_t boxWidth, std::int32_t boxHeight,
                                 std::int32_t natural, std::int32_t* width, std::int32_t* height,
                                 std::int32_t* pictureWidth, std::int32_t* pictureHeight) {
    try {
        const std::wstring wide = kx::wic::widePath(gifPath);
        return ImgDLLReadRGBFromGIFView(kx::wic::pathOrNull(wide), boxWidth, boxHeight, natural,
                                        width, height, pictureWidth, pictureHeight);
    } catch (const std::exception&) {
        return nullptr;
    }
}
