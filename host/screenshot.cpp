/*
 * Turns a live window into a PNG or BMP file in two stages. GDI copies the window's pixels into a
 * 32-bit bitmap whose memory the program can read directly, then WIC encodes that memory through a
 * stream, an encoder and a single frame. A failure returns false with the reason in error. The
 * calling thread must have COM initialised, since the WIC factory is created through it.
 */
#include "screenshot.h"

#include <wincodec.h>

#include <vector>

#include "handles.h"

namespace kxpick {
namespace {

// Setting bit 0x20 on both sides makes letters compare without regard to case: 'B' (0x42) and 'b'
// (0x62) both become 0x62, so "A.BMP" ends with ".bmp".
bool endsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    if (text.size() < t.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char a = text[text.size() - t.size() + i];
        if ((a | 0x20) != (t[i] | 0x20)) return false;
    }
    return true;
}

// Builds a reason such as "stream failed (0x80004005)" and returns false every time, so that a
// caller can report and leave in one statement.
bool fail(std::string& error, const std::string& what, HRESULT hr) {
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
    error = what + " failed (" + code + ")";
    return false;
}

}  // namespace

bool saveWindowPicture(HWND window, const std::string& path, std::string& error) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        error = "no window rectangle";
        return false;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        error = "empty window";
        return false;
    }

    // The window's own pixels, caption and children included, read through its window DC: the
    // screen gets them only when the display driver next flushes the window (under Wine up to
    // tens of milliseconds after a paint), so a copy of the screen can miss what was just drawn.
    kx::WindowDc source(window, true);
    if (!source.get()) {
        error = "no window DC";
        return false;
    }
    kx::MemoryDc memory(source.get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // With a positive height the bottom row would come first in memory and the picture would be
    // written upside down.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Will point into memory that belongs to the bitmap, so dib has to stay alive until
    // WritePixels has read the rows.
    void* bits = nullptr;
    kx::GdiObject<HBITMAP> dib(
        CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.get() || !bits || !memory.get()) {
        error = "no bitmap for the picture";
        return false;
    }
    {
        const kx::SelectGuard chosen(memory.get(), dib.get());
        if (!chosen.selected() ||
            !BitBlt(memory.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY)) {
            error = "copying the window's pixels failed";
            return false;
        }
        // GDI may hold drawing calls back in a batch; the flush makes sure the copy has reached
        // the bitmap's memory before it is read through bits.
        GdiFlush();
    }

    kx::ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
    if (FAILED(hr)) return fail(error, "WIC", hr);
    kx::ComPtr<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(stream.put()))) return fail(error, "stream", hr);
    // One wide character per byte is enough, as no character converts to more units than it has
    // bytes; the extra one holds the terminator, which the length -1 includes in the conversion.
    std::vector<wchar_t> wide(path.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    if (FAILED(hr = stream->InitializeFromFilename(wide.data(), GENERIC_WRITE))) {
        return fail(error, "opening " + path, hr);
    }
    // A path without the .bmp ending gets PNG data, whatever other extension it has.
    const GUID format = endsWith(path, ".bmp") ? GUID_ContainerFormatBmp : GUID_ContainerFormatPng;
    kx::ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(format, nullptr, encoder.put()))) {
        return fail(error, "encoder", hr);
    }
    if (FAILED(hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) {
        return fail(error, "encoder start", hr);
    }
    kx::ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(hr = encoder->CreateNewFrame(frame.put(), nullptr))) return fail(error, "frame", hr);
    if (FAILED(hr = frame->Initialize(nullptr))) return fail(error, "frame start", hr);
    if (FAILED(hr = frame->SetSize(width, height))) return fail(error, "size", hr);
    WICPixelFormatGUID pixels = GUID_WICPixelFormat32bppBGR;
    // The call writes back the format the encoder will really take, which may differ from the one
    // asked for, so pixels has to be looked at again before rows are written.
    if (FAILED(hr = frame->SetPixelFormat(&pixels))) return fail(error, "pixel format", hr);
    const UINT stride = static_cast<UINT>(width) * 4;
    if (IsEqualGUID(pixels, GUID_WICPixelFormat32bppBGR)) {
        hr = frame->WritePixels(height, stride, stride * height, static_cast<BYTE*>(bits));
    } else {
        // The encoder wants 24-bit rows: drop the fourth byte.
        const UINT stride24 = (static_cast<UINT>(width) * 3 + 3) & ~3u;
        // Each row is padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16,
        // the last one staying zero.
        std::vector<BYTE> rows(static_cast<std::size_t>(stride24) * height);
        const BYTE* from = static_cast<const BYTE*>(bits);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    rows[y * stride24 + x * 3 + c] = from[y * stride + x * 4 + c];
                }
            }
        }
        hr = frame->WritePixels(height, stride24, static_cast<UINT>(rows.size()), rows.data());
    }
    if (FAILED(hr)) return fail(error, "pixels", hr);
    // The order matters: the frame must be committed before its encoder, and the encoder's commit
    // is what completes the file.
    if (FAILED(hr = frame->Commit())) return fail(error, "frame commit", hr);
    if (FAILED(hr = encoder->Commit())) return fail(error, "commit", hr);
    return true;
}

}  // namespace kxpick
