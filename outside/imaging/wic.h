// Shared plumbing of the imaging toolkit and the GIF conversion: COM scope guards, the
// pre-decode size check and the copy of a decoded frame into our own pixel layouts.
#pragma once
#include <windows.h>
#include <wincodec.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include "handles.h"
#include "imageheader.h"

namespace kx::wic {

// What identifies one version of a file on disk.
struct FileStamp {
    std::wstring path;
    std::uint64_t size = 0;
    FILETIME written{};
    bool operator==(const FileStamp& other) const {
        return path == other.path && size == other.size &&
               CompareFileTime(&written, &other.written) == 0;
    }
};

// Whether a decode is still wanted, asked between its steps: the decoder's reads of the file and
// each strip of rows. Once it answers yes it stays yes. An empty check never stops.
class StopCheck {
public:
    StopCheck() = default;
    StopCheck(int (*stopped)(void*), void* context) : stopped_(stopped), context_(context) {}
    bool requested() const {
        if (!requested_ && stopped_ && stopped_(context_) != 0) requested_ = true;
        return requested_;
    }

private:
    int (*stopped_)(void*) = nullptr;
    void* context_ = nullptr;
    mutable bool requested_ = false;
};

// A read-only stream over the file whose reads fail (E_ABORT) once stop says so; empty when the
// file cannot be opened.
ComPtr<IStream> openStoppableStream(const std::wstring& path, const StopCheck& stop);

// The checked header of a file: its stamp and the size its own bytes declare.
struct CheckedFile {
    FileStamp stamp;
    ImageHeader header{};
    int orientation = 1;  // EXIF orientation 1..8 of a JPEG; 1 for everything else
};

// The EXIF orientation (1..8) found in a JPEG's leading bytes; 1 when there is none.
int jpegOrientation(const std::uint8_t* data, std::size_t size);

// Reads the file's leading bytes (more of them for TIFF, whose directory may lie further on)
// and its own header, and admits it only when the declared size is within the pixel limit.
// No decoder sees a file this refuses.
bool checkPictureFile(const wchar_t* path, CheckedFile& checked);

// The ANSI path as UTF-16, converted once at the narrow entry points; empty when it is null,
// empty or holds bytes the code page does not map (those callers then fail as for a missing file).
std::wstring widePath(const char* path);

// The wide path to hand on: null for a path that did not convert.
inline const wchar_t* pathOrNull(const std::wstring& path) {
    return path.empty() ? nullptr : path.c_str();
}

ComPtr<IWICImagingFactory> createFactory();

// Opens frame 0 of a file checkPictureFile admitted. When container is given, only that decoder is
// used. Refuses a frame whose own size is not allowed either. Given a stop, the decoder reads
// the file through a stream that fails once it is asked to stop, and the open then fails.
ComPtr<IWICBitmapFrameDecode> openFrame(IWICImagingFactory* factory, const wchar_t* path,
                                        const GUID* container = nullptr,
                                        const StopCheck* stop = nullptr);

// Colour that transparent pixels are laid over: the light grey of the preview background.
constexpr BYTE kBackdropRed = 223, kBackdropGreen = 223, kBackdropBlue = 223;

// Where decoded rows go: the row for picture row y (top-down) and the channel order.
struct PixelTarget {
    BYTE* base = nullptr;
    std::ptrdiff_t firstRowOffset = 0;  // byte offset of picture row 0 from base
    std::ptrdiff_t rowStep = 0;         // bytes from one picture row to the next (may be < 0)
    bool rgbOrder = false;              // false: B, G, R
    BYTE* row(UINT y) const { return base + firstRowOffset + rowStep * std::ptrdiff_t(y); }
};

// Copies the whole frame (width x height) as 24-bit pixels into target, compositing any
// transparency over the backdrop. Works in strips so no second full-size copy is held; stop is
// asked before each strip, and a stop fails the copy.
bool copyFrame24(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                 const PixelTarget& target, const StopCheck* stop = nullptr);

// The whole frame as 24-bit B, G, R rows (transparency composited as above), handed over a
// strip at a time: take(rows, firstRow, rowCount) gets rowCount packed rows, top-down. A false
// from take stops the copy and fails it. Holds one strip, never the whole picture.
bool forEachStrip24(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                    const std::function<bool(const BYTE*, UINT, UINT)>& take);

}  // namespace kx::wic
