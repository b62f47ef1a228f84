#include "wic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "wholepicture.h"

namespace kx::wic {
namespace {

// Enough for every header we read except a TIFF whose first directory lies far on, or a
// JPEG whose metadata segments (camera notes, colour profiles) precede its frame header.
constexpr DWORD kHeadBytes = 64 * 1024;
// Bound on how much of such a file we read to find its header.
constexpr DWORD kLongHeadBytes = 8 * 1024 * 1024;
// Size of one strip of decoded rows held at a time.
constexpr std::size_t kStripBytes = 4 * 1024 * 1024;

bool isTiffSignature(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kIntel[] = {'I', 'I', 42, 0};
    static constexpr std::uint8_t kMotorola[] = {'M', 'M', 0, 42};
    return bytes.size() >= 4 && (std::memcmp(bytes.data(), kIntel, 4) == 0 ||
                                 std::memcmp(bytes.data(), kMotorola, 4) == 0);
}

bool isJpegSignature(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool readHead(HANDLE file, DWORD count, std::vector<std::uint8_t>& bytes) {
    bytes.resize(count);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    DWORD total = 0;
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + total, count - total, &got, nullptr)) return false;
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return true;
}

bool isFormat(IWICBitmapSource* source, const GUID& format) {
    WICPixelFormatGUID actual{};
    return SUCCEEDED(source->GetPixelFormat(&actual)) && IsEqualGUID(actual, format);
}

// Rows of stride bytes held at a time.
UINT stripRows(std::size_t stride, UINT height) {
    return UINT(std::clamp<std::size_t>(kStripBytes / stride, 1, height));
}

// Straight (not premultiplied) alpha over the backdrop, rounded.
BYTE blend(BYTE value, BYTE alpha, BYTE backdrop) {
    return BYTE((value * alpha + backdrop * (255 - alpha) + 127) / 255);
}

// A whole file mapped for reading, for the readers that judge a file by everything it holds.
class MappedFile {
public:
    explicit MappedFile(const wchar_t* path)
        : file_(CreateFileW(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (!file_.valid()) return;
        LARGE_INTEGER size{};
        // A file the address space cannot hold is no picture to preview.
        if (!GetFileSizeEx(file_.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x40000000)
            return;
        mapping_.reset(CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping_.valid()) return;
        view_ =
            static_cast<const std::uint8_t*>(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0));
        if (view_) size_ = std::size_t(size.QuadPart);
    }
    ~MappedFile() {
        if (view_) UnmapViewOfFile(view_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const std::uint8_t* data() const { return view_; }
    std::size_t size() const { return size_; }

private:
    FileHandle file_;
    FileHandle mapping_{nullptr};
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;
};

// GIFs and ICOs hold more than their first header says: the whole file is judged.
bool judgeWholeFile(const wchar_t* path, ImageHeader& header) {
    if (header.format != ImageFormat::Gif && header.format != ImageFormat::Ico) return true;
    const MappedFile mapped(path);
    if (!mapped.data()) return false;
    if (header.format == ImageFormat::Ico) return judgeIco(mapped.data(), mapped.size(), header);
    GifLayout layout;
    if (!walkGif(mapped.data(), mapped.size(), layout)) return false;
    header.width = layout.width;
    header.height = layout.height;
    return true;
}

// A decoder of the GIF's first frame alone: this platform's GIF decoder decodes every frame of
// the file it is given, so it is given a copy of the file up to the end of the first image.
ComPtr<IWICBitmapDecoder> firstFrameDecoder(IWICImagingFactory* factory, const wchar_t* path) {
    ComPtr<IWICBitmapDecoder> decoder;
    std::string image;
    {
        const MappedFile mapped(path);
        GifLayout layout;
        if (!mapped.data() || !walkGif(mapped.data(), mapped.size(), layout)) return decoder;
        image = firstFrameGif(mapped.data(), mapped.size(), layout);
    }
    if (image.empty()) return decoder;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, image.size());
    if (!block) return decoder;
    if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, image.data(), image.size());
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return decoder;
    }
    ComPtr<IStream> memory;
    // The stream owns the block from here and frees it when the decoder lets it go.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, memory.put()))) {
        GlobalFree(block);
        return decoder;
    }
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromIStream(memory.get())) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatGif, nullptr, decoder.put())) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) {
        decoder.reset();
    }
    return decoder;
}

bool isGifFile(const wchar_t* path) {
    FileHandle file(CreateFileW(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<std::uint8_t> bytes;
    return file.valid() && readHead(file.get(), 6, bytes) && bytes.size() == 6 &&
           std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

}  // namespace

bool checkPictureFile(const wchar_t* path, CheckedFile& checked) {
    if (!path || !*path) return false;
    FileHandle file(CreateFileW(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandle(file.get(), &about)) return false;
    if (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    const std::uint64_t size = (std::uint64_t(about.nFileSizeHigh) << 32) | about.nFileSizeLow;
    if (size == 0) return false;

    std::vector<std::uint8_t> bytes;
    if (!readHead(file.get(), DWORD(std::min<std::uint64_t>(size, kHeadBytes)), bytes)) {
        return false;
    }
    auto header = readImageHeader(bytes.data(), bytes.size());
    if (!header && (isTiffSignature(bytes) || isJpegSignature(bytes)) && size > bytes.size()) {
        if (!readHead(file.get(), DWORD(std::min<std::uint64_t>(size, kLongHeadBytes)), bytes)) {
            return false;
        }
        header = readImageHeader(bytes.data(), bytes.size());
    }
    if (!header || !pictureSizeAllowed(header->width, header->height)) return false;
    if (!judgeWholeFile(path, *header)) return false;

    checked.stamp.path = path;
    checked.stamp.size = size;
    checked.stamp.written = about.ftLastWriteTime;
    checked.header = *header;
    checked.orientation =
        header->format == ImageFormat::Jpeg ? jpegOrientation(bytes.data(), bytes.size()) : 1;
    return true;
}

std::wstring widePath(const char* path) {
    if (!path) return {};
    // Refusing bytes the code page leaves unmapped keeps a path from turning into another name.
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(std::size_t(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length) !=
        length) {
        return {};
    }
    wide.resize(std::size_t(length - 1));
    return wide;
}

ComPtr<IWICImagingFactory> createFactory() {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())))) {
        factory.reset();
    }
    return factory;
}

ComPtr<IWICBitmapFrameDecode> openFrame(IWICImagingFactory* factory, const wchar_t* path,
                                        const GUID* container, const StopCheck* stop) {
    ComPtr<IWICBitmapFrameDecode> frame;
    if (!factory || !path || !*path) return frame;
    const std::wstring wide = path;

    ComPtr<IWICBitmapDecoder> decoder;
    const bool gif =
        container ? IsEqualGUID(*container, GUID_ContainerFormatGif) != FALSE : isGifFile(path);
    if (gif) {
        decoder = firstFrameDecoder(factory, path);
        if (!decoder) return frame;
    } else if (stop) {
        ComPtr<IStream> stream = openStoppableStream(wide, *stop);
        if (!stream) return frame;
        if (container) {
            if (FAILED(factory->CreateDecoder(*container, nullptr, decoder.put())) ||
                FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) {
                return frame;
            }
        } else if (FAILED(factory->CreateDecoderFromStream(
                       stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()))) {
            return frame;
        }
    } else if (container) {
        ComPtr<IWICStream> stream;
        if (FAILED(factory->CreateStream(stream.put())) ||
            FAILED(stream->InitializeFromFilename(wide.c_str(), GENERIC_READ)) ||
            FAILED(factory->CreateDecoder(*container, nullptr, decoder.put())) ||
            FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) {
            return frame;
        }
    } else if (FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand,
                                                         decoder.put()))) {
        return frame;
    }
    if (FAILED(decoder->GetFrame(0, frame.put()))) {
        frame.reset();
        return frame;
    }
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || !pictureSizeAllowed(width, height)) {
        frame.reset();
    }
    return frame;
}

namespace {

// The frame as 24-bit pixels, strip by strip: each strip's rows are converted (compositing any
// transparency over the backdrop) into rowFor(y, row within the strip), then
// stripDone(first, rows) is called. A strip holds at most stripRows(width * 3, height) rows.
template <class RowFor, class StripDone>
bool convertStrips(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                   bool rgbOrder, RowFor rowFor, StripDone stripDone,
                   const StopCheck* stop = nullptr) {
    if (!factory || !frame || width == 0 || height == 0) return false;

    // The converter reaches 24-bit BGR only from 24- and 32-bit sources, so everything that is
    // not already BGR goes through 32-bit BGRA, which also carries the transparency we lay over
    // the backdrop.
    ComPtr<IWICFormatConverter> converter;
    IWICBitmapSource* source = frame;
    const bool direct = isFormat(frame, GUID_WICPixelFormat24bppBGR);
    if (!direct) {
        if (FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                         WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom))) {
            return false;
        }
        source = converter.get();
    }

    const std::size_t pixelBytes = direct ? 3 : 4;
    const std::size_t stride = std::size_t(width) * pixelBytes;
    const UINT rowsPerStrip = stripRows(stride, height);
    std::vector<BYTE> strip(stride * rowsPerStrip);

    for (UINT y = 0; y < height; y += rowsPerStrip) {
        if (stop && stop->requested()) return false;
        const UINT rows = std::min(rowsPerStrip, height - y);
        const WICRect rect{0, INT(y), INT(width), INT(rows)};
        if (FAILED(source->CopyPixels(&rect, UINT(stride), UINT(stride * rows), strip.data()))) {
            return false;
        }
        for (UINT r = 0; r < rows; ++r) {
            const BYTE* from = strip.data() + stride * r;
            BYTE* to = rowFor(y + r, r);
            if (direct && !rgbOrder) {
                std::memcpy(to, from, stride);
                continue;
            }
            for (UINT x = 0; x < width; ++x, from += pixelBytes, to += 3) {
                BYTE blue = from[0], green = from[1], red = from[2];
                if (!direct && from[3] != 255) {
                    blue = blend(blue, from[3], kBackdropBlue);
                    green = blend(green, from[3], kBackdropGreen);
                    red = blend(red, from[3], kBackdropRed);
                }
                to[0] = rgbOrder ? red : blue;
                to[1] = green;
                to[2] = rgbOrder ? blue : red;
            }
        }
        if (!stripDone(y, rows)) return false;
    }
    return true;
}

}  // namespace

bool copyFrame24(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                 const PixelTarget& target, const StopCheck* stop) {
    return convertStrips(
        factory, frame, width, height, target.rgbOrder, [&](UINT y, UINT) { return target.row(y); },
        [](UINT, UINT) { return true; }, stop);
}

namespace {

// The B, G, R value each index of an 8-bit indexed frame shows, transparency composited once
// per entry; false when the frame has no palette to read.
bool paletteColours(IWICImagingFactory* factory, IWICBitmapSource* frame, BYTE (&colours)[256][3]) {
    ComPtr<IWICPalette> palette;
    WICColor argb[256] = {};  // indexes past the palette's end show as transparent
    UINT count = 0;
    if (FAILED(factory->CreatePalette(palette.put())) ||
        FAILED(frame->CopyPalette(palette.get())) ||
        FAILED(palette->GetColors(256, argb, &count))) {
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        const BYTE alpha = BYTE(argb[i] >> 24);
        colours[i][0] = blend(BYTE(argb[i]), alpha, kBackdropBlue);
        colours[i][1] = blend(BYTE(argb[i] >> 8), alpha, kBackdropGreen);
        colours[i][2] = blend(BYTE(argb[i] >> 16), alpha, kBackdropRed);
    }
    return true;
}

}  // namespace

bool forEachStrip24(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                    const std::function<bool(const BYTE*, UINT, UINT)>& take) {
    if (!factory || !frame || width == 0 || height == 0) return false;
    const std::size_t rowBytes = std::size_t(width) * 3;
    // An indexed frame (every GIF) is looked up in its palette rather than sent through the
    // format converter.
    BYTE colours[256][3];
    if (isFormat(frame, GUID_WICPixelFormat8bppIndexed) &&
        paletteColours(factory, frame, colours)) {
        const UINT rowsPerStrip = stripRows(rowBytes, height);
        std::vector<BYTE> indexes(std::size_t(width) * rowsPerStrip);
        std::vector<BYTE> rows(rowBytes * rowsPerStrip);
        for (UINT y = 0; y < height; y += rowsPerStrip) {
            const UINT count = std::min(rowsPerStrip, height - y);
            const WICRect rect{0, INT(y), INT(width), INT(count)};
            if (FAILED(frame->CopyPixels(&rect, width, UINT(width * count), indexes.data()))) {
                return false;
            }
            BYTE* to = rows.data();
            for (std::size_t i = 0; i < std::size_t(width) * count; ++i, to += 3) {
                std::memcpy(to, colours[indexes[i]], 3);
            }
            if (!take(rows.data(), y, count)) return false;
        }
        return true;
    }
    std::vector<BYTE> rows(rowBytes * stripRows(rowBytes, height));
    return convertStrips(
        factory, frame, width, height, false,
        [&](UINT, UINT inStrip) { return rows.data() + rowBytes * inStrip; },
        [&](UINT first, UINT count) { return take(rows.data(), first, count); });
}

}  // namespace kx::wic
