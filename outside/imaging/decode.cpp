/*
 * Turns picture files into 24-bit DIB sections through WIC and holds one finished decode for a
 * later load. A full decode checks the file, opens its frame, tries the decoder's own scaling and
 * falls back to the normal size; the thumbnail route instead decodes a small JPEG found in the
 * file's first bytes. Pixels that need turning pass through a packed top-down buffer and
 * orientInto, while an upright full-size picture is written straight into the DIB. Results carry
 * both the DIB's size and the picture's own. keepDecoded and takeDecoded share a single slot
 * behind a mutex, matched to a file by its stamp.
 */
#include "decode.h"

#include <mutex>
#include <new>
#include <vector>

#include "exifthumb.h"
#include "placement.h"

namespace kx::imaging {
namespace {

// The depth is only reported, not used for decoding, so a failed query answers 24 and does not
// fail the picture.
std::int32_t bitsPerPixelOf(IWICImagingFactory* factory, IWICBitmapSource* frame) {
    WICPixelFormatGUID format{};
    ComPtr<IWICComponentInfo> info;
    ComPtr<IWICPixelFormatInfo> pixelInfo;
    UINT bits = 0;
    if (FAILED(frame->GetPixelFormat(&format)) ||
        FAILED(factory->CreateComponentInfo(format, info.put())) ||
        FAILED(info->QueryInterface(IID_IWICPixelFormatInfo,
                                    reinterpret_cast<void**>(pixelInfo.put()))) ||
        FAILED(pixelInfo->GetBitsPerPixel(&bits))) {
        return 24;
    }
    return std::int32_t(bits);
}

// The one kept picture of the process. Decodes run on worker threads, and a decode can outlive
// its picker while the next picker's begins, so it is reached under its lock only.
struct KeptPicture {
    std::mutex lock;
    std::optional<DecodedPicture> picture;
};
// A function-local static is built on first use, and the language makes that first use work even
// when two threads arrive together.
KeptPicture& keptPicture() {
    static KeptPicture kept;
    return kept;
}

// Reads the file's present name, size and write time for comparison with the stamp taken at decode
// time.
bool currentStamp(const wchar_t* path, wic::FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    stamp.path = path;
    // The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    // High 1 and low 0 give 4294967296.
    stamp.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.written = data.ftLastWriteTime;
    return true;
}

}  // namespace

// Decoding at a reduced size, which MinGW's headers do not declare. Not in the unnamed
// namespace: there the compiler takes the interface for one nobody implements and calls its
// methods directly.
MIDL_INTERFACE("3B16811B-6A43-4ec9-B713-3D5A0C13B940")
SourceTransform : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(
        const WICRect* rect, UINT width, UINT height, WICPixelFormatGUID* format,
        WICBitmapTransformOptions transform, UINT stride, UINT size, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT * width, UINT * height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID * format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                           BOOL * supported) = 0;
};
// The same id as in the interface declaration above, and the two must agree. The methods there are
// reached by their place in the vtable, so their order and signatures are fixed as well.
const GUID kSourceTransform = {
    0x3B16811B, 0x6A43, 0x4EC9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};

// Fills in sizes and pixels but leaves stamp and fileBitsPerPixel to the caller. decodePicture
// answers a nullopt by going on to the normal decode, so giving up here costs speed and not the
// picture.
std::optional<DecodedPicture> decodeScaled(IWICBitmapSource* frame, UINT width, UINT height,
                                           int orientation, int boxWidth, int boxHeight,
                                           const wic::StopCheck* stop) {
    if (!frame || boxWidth <= 0 || boxHeight <= 0) return std::nullopt;
    ComPtr<SourceTransform> transform;
    if (FAILED(
            frame->QueryInterface(kSourceTransform, reinterpret_cast<void**>(transform.put()))) ||
        !transform) {
        return std::nullopt;
    }
    // The box and the fit are in shown orientation, the decoder works in stored orientation. A
    // 4000 x 3000 frame with orientation 6 is shown as 3000 x 4000, and a fit of 600 x 800 is
    // requested from the decoder as 800 x 600.
    const bool swap = orientationSwapsSides(orientation);
    const int shownWidth = int(swap ? height : width), shownHeight = int(swap ? width : height);
    if (shownWidth <= boxWidth && shownHeight <= boxHeight) return std::nullopt;
    const kx::Box fit = kx::fitPicture(shownWidth, shownHeight, boxWidth, boxHeight);
    UINT scaledWidth = UINT(swap ? fit.height : fit.width);
    UINT scaledHeight = UINT(swap ? fit.width : fit.height);
    // GetClosestSize overwrites both arguments with what the decoder can do, so the wanted size is
    // worked out again below for the comparison.
    if (FAILED(transform->GetClosestSize(&scaledWidth, &scaledHeight))) return std::nullopt;
    // What it offers must still cover the fitted picture, and be a reduction.
    const UINT needWidth = UINT(swap ? fit.height : fit.width);
    const UINT needHeight = UINT(swap ? fit.width : fit.height);
    // For a 4000 x 3000 frame and a need of 800 x 600, an offer of 1000 x 750 is taken. 500 x 375
    // would have to be enlarged, and 4000 x 3000 saves nothing, so both are refused.
    if (scaledWidth < needWidth || scaledHeight < needHeight || scaledWidth >= width ||
        scaledHeight >= height) {
        return std::nullopt;
    }
    // The call may replace the format with the nearest one the decoder has. Only an exact match
    // will do, because the buffer and orientInto count on three bytes per pixel.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(transform->GetClosestPixelFormat(&format)) ||
        format != GUID_WICPixelFormat24bppBGR) {
        return std::nullopt;
    }
    const std::size_t packed = std::size_t(scaledWidth) * 3;
    std::vector<std::uint8_t> stored;
    try {
        stored.resize(packed * scaledHeight);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // The last chance to stop before one long call. The decoder is told not to rotate, as
    // orientInto does the turning and doing both would turn the picture twice.
    if ((stop && stop->requested()) ||
        FAILED(transform->CopyPixels(nullptr, scaledWidth, scaledHeight, &format,
                                     WICBitmapTransformRotate0, UINT(packed), UINT(stored.size()),
                                     stored.data()))) {
        return std::nullopt;
    }
    DecodedPicture picture;
    // The DIB has the scaled size with its sides as shown; the picture's own shown size is kept
    // next to it for reporting.
    picture.width = std::int32_t(swap ? scaledHeight : scaledWidth);
    picture.height = std::int32_t(swap ? scaledWidth : scaledHeight);
    picture.pictureWidth = shownWidth;
    picture.pictureHeight = shownHeight;
    picture.dib = createDib(picture.width, picture.height);
    if (!picture.dib) return std::nullopt;
    orientInto(stored.data(), scaledWidth, scaledHeight, orientation,
               static_cast<std::uint8_t*>(picture.dib.bits()));
    return picture;
}

std::optional<DecodedPicture> decodeThumbnail(const wchar_t* path) {
    // The EXIF block is one marker segment, at most 64 KB, near the start of the file.
    constexpr DWORD kThumbnailSearch = 2 * 65536;
    ComApartment apartment;
    if (!apartment.usable()) return std::nullopt;
    wic::CheckedFile checked;
    // The EXIF block is looked for in JPEG files only, so other formats leave before the file is
    // read.
    if (!wic::checkPictureFile(path, checked) || checked.header.format != ImageFormat::Jpeg)
        return std::nullopt;
    std::vector<std::uint8_t> head;
    {
        // Shares reading, writing and deletion so that this brief read does not block other
        // programs. The inner scope closes the handle before decoding starts.
        FileHandle file(CreateFileW(path, GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return std::nullopt;
        head.resize(kThumbnailSearch);
        DWORD read = 0;
        if (!ReadFile(file.get(), head.data(), kThumbnailSearch, &read, nullptr))
            return std::nullopt;
        // Trimmed to what was read, so the search does not run into the zero filling. A 10000-byte
        // file leaves 10000 bytes, not 131072.
        head.resize(read);
    }
    kx::ExifThumbnail where;
    if (!kx::findExifThumbnail(head.data(), head.size(), where)) return std::nullopt;

    auto factory = wic::createFactory();
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    // The memory stream reads from head in place without copying it, so head must stay alive and
    // unchanged until the frame has been decoded.
    if (!factory || FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(head.data() + where.offset, DWORD(where.size))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.put())) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.put()))) {
        return std::nullopt;
    }
    UINT width = 0, height = 0;
    // The embedded JPEG has a size of its own, separate from the outer header already checked, so
    // it has to meet the limit too before buffers are sized from it.
    if (FAILED(frame->GetSize(&width, &height)) || !pictureSizeAllowed(width, height)) {
        return std::nullopt;
    }
    // Both as stored: the EXIF turn applies to the thumbnail as to the picture.
    if (!kx::sameAspect(checked.header.width, checked.header.height, width, height)) {
        return std::nullopt;
    }
    const int orientation = checked.orientation;
    const bool swap = orientationSwapsSides(orientation);
    DecodedPicture picture;
    picture.stamp = checked.stamp;
    picture.width = std::int32_t(swap ? height : width);
    picture.height = std::int32_t(swap ? width : height);
    // The picture's size comes from the file's main header, not from the thumbnail, and its sides
    // swap under the same orientation.
    picture.pictureWidth = std::int32_t(swap ? checked.header.height : checked.header.width);
    picture.pictureHeight = std::int32_t(swap ? checked.header.width : checked.header.height);
    picture.fileBitsPerPixel = 24;
    picture.dib = createDib(picture.width, picture.height);
    if (!picture.dib) return std::nullopt;
    const std::size_t packed = std::size_t(width) * 3;
    std::vector<std::uint8_t> stored(packed * height);
    // Row 0 starts at offset 0 and rows run downwards without padding, the layout orientInto
    // expects.
    const wic::PixelTarget target{stored.data(), 0, std::ptrdiff_t(packed), false};
    if (!wic::copyFrame24(factory.get(), frame.get(), width, height, target)) return std::nullopt;
    orientInto(stored.data(), width, height, orientation,
               static_cast<std::uint8_t*>(picture.dib.bits()));
    return picture;
}

BITMAPINFOHEADER dibHeader(std::int32_t width, std::int32_t height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // positive: bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Counts the padded rows: 5 x 2 pixels take 16 bytes a row and 32 in all.
    header.biSizeImage = DWORD(dibStride(std::uint32_t(width)) * std::uint32_t(height));
    return header;
}

DibSection createDib(std::int32_t width, std::int32_t height) {
    // The sign is tested before the casts, which would turn -1 into 4294967295.
    if (width <= 0 || height <= 0 ||
        !pictureSizeAllowed(std::uint32_t(width), std::uint32_t(height))) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader = dibHeader(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A section without a pixel pointer is of no use here, so it is deleted and reported as a
    // failure.
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return {};
    }
    return DibSection(bitmap, bits);
}

std::optional<DecodedPicture> decodePicture(const wchar_t* path, int boxWidth, int boxHeight,
                                            const wic::StopCheck* stop) {
    // Outlives the factory and frame declared after it, which must be released while COM is still
    // initialised on this thread.
    ComApartment apartment;
    if (!apartment.usable()) return std::nullopt;
    wic::CheckedFile checked;
    if (!wic::checkPictureFile(path, checked)) return std::nullopt;
    auto factory = wic::createFactory();
    auto frame = wic::openFrame(factory.get(), path, nullptr, stop);
    if (!frame) return std::nullopt;

    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height))) return std::nullopt;
    const int orientation = checked.orientation;
    const bool swap = orientationSwapsSides(orientation);
    // With the default 0 x 0 box this returns nullopt at once and the full-size decode below runs.
    if (auto scaled =
            decodeScaled(frame.get(), width, height, orientation, boxWidth, boxHeight, stop)) {
        scaled->stamp = checked.stamp;
        scaled->fileBitsPerPixel = bitsPerPixelOf(factory.get(), frame.get());
        return scaled;
    }

    DecodedPicture picture;
    picture.stamp = checked.stamp;
    picture.width = std::int32_t(swap ? height : width);
    picture.height = std::int32_t(swap ? width : height);
    picture.pictureWidth = picture.width;
    picture.pictureHeight = picture.height;
    picture.fileBitsPerPixel = bitsPerPixelOf(factory.get(), frame.get());
    // createDib applies the size limit to the dimensions the decoder reported, before pixels are
    // copied.
    picture.dib = createDib(picture.width, picture.height);
    if (!picture.dib) return std::nullopt;

    auto* bits = static_cast<BYTE*>(picture.dib.bits());
    const std::ptrdiff_t stride = std::ptrdiff_t(dibStride(std::uint32_t(picture.width)));
    // An upright picture needs no second buffer. A negative stride flips it during the copy: for 3
    // x 3 pixels with a stride of 12, rows 0, 1 and 2 go to offsets 24, 12 and 0.
    if (orientation == 1) {
        // Bottom-up: picture row 0 is the DIB's last row.
        const wic::PixelTarget target{bits, stride * (picture.height - 1), -stride, false};
        if (!wic::copyFrame24(factory.get(), frame.get(), width, height, target, stop)) {
            return std::nullopt;
        }
        return picture;
    }
    // A turned picture is decoded as stored, then placed pixel by pixel.
    const std::size_t packed = std::size_t(width) * 3;
    std::vector<std::uint8_t> stored;
    try {
        // This second buffer is as large as the whole picture, so running out of memory is treated
        // like any other failed decode.
        stored.resize(packed * height);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const wic::PixelTarget target{stored.data(), 0, std::ptrdiff_t(packed), false};
    if (!wic::copyFrame24(factory.get(), frame.get(), width, height, target, stop)) {
        return std::nullopt;
    }
    // Checked once more, since turning a large picture is a long step of its own.
    if (stop && stop->requested()) return std::nullopt;
    orientInto(stored.data(), width, height, orientation, bits);
    return picture;
}

void keepDecoded(DecodedPicture picture) {
    std::optional<DecodedPicture> replaced;  // freed outside the lock
    auto& kept = keptPicture();
    // Locals are destroyed in reverse order, so the lock is released before replaced frees the old
    // DIB. Declaring replaced after the lock would keep other threads waiting for that.
    const std::lock_guard<std::mutex> locked(kept.lock);
    replaced = std::move(kept.picture);
    kept.picture = std::move(picture);
}

std::optional<DecodedPicture> takeDecoded(const wchar_t* path) {
    std::optional<DecodedPicture> taken;
    {
        auto& kept = keptPicture();
        const std::lock_guard<std::mutex> locked(kept.lock);
        taken = std::move(kept.picture);
        // Moving from an optional leaves it engaged, holding a picture with no DIB. Without the
        // reset a second take would find that husk with its stamp still readable.
        kept.picture.reset();
    }
    if (!taken) return std::nullopt;
    wic::FileStamp now;
    // The file is queried after the lock is released, so slow storage does not hold up other
    // threads. A null path, a missing file or a changed stamp drops the picture, and taken frees
    // its DIB on return.
    if (!path || !currentStamp(path, now) || !(now == taken->stamp)) return std::nullopt;
    return taken;
}

}  // namespace kx::imaging
