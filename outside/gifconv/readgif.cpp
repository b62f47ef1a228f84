// First frame of a GIF as a block of R, G, B pixels.
#include <exception>
#include <utility>
#include "gifconv.h"
#include "imaging/wic.h"

namespace {

// Owns a global memory block until it is handed over.
class GlobalBlock {
public:
    explicit GlobalBlock(SIZE_T bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~GlobalBlock() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const { return memory_; }
    HGLOBAL release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
    ~GlobalLockGuard() {
        if (bytes_) GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    BYTE* bytes() const { return static_cast<BYTE*>(bytes_); }

private:
    HGLOBAL memory_;
    void* bytes_;
};

HGLOBAL readFirstFrame(const char* gifPath, std::int32_t& width, std::int32_t& height) {
    kx::ComApartment apartment;
    if (!apartment.usable()) return nullptr;
    kx::wic::CheckedFile checked;
    if (!kx::wic::checkPictureFile(gifPath, checked) ||
        checked.header.format != kx::ImageFormat::Gif) {
        return nullptr;
    }
    auto factory = kx::wic::createFactory();
    auto frame = kx::wic::openFrame(factory.get(), gifPath, &GUID_ContainerFormatGif);
    UINT w = 0, h = 0;
    if (!frame || FAILED(frame->GetSize(&w, &h))) return nullptr;

    // The frame passed the pixel limit, which also keeps w * h * 4 within 32 bits.
    const SIZE_T rowBytes = SIZE_T(w) * 3;
    GlobalBlock block(rowBytes * h);
    if (!block.get()) return nullptr;
    {
        GlobalLockGuard lock(block.get());
        if (!lock.bytes()) return nullptr;
        const kx::wic::PixelTarget target{lock.bytes(), 0, std::ptrdiff_t(rowBytes), true};
        if (!kx::wic::copyFrame24(factory.get(), frame.get(), w, h, target)) return nullptr;
    }
    width = std::int32_t(w);
    height = std::int32_t(h);
    return block.release();
}

}  // namespace

HGLOBAL ImgDLLReadRGBFromGIF(const char* gifPath, std::int32_t* width, std::int32_t* height,
                             std::int32_t* options) {
    if (options) *options = 0;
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
