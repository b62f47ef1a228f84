// Preview refresh and paint against the bare WIC decode of the same file, side by side in one
// run. Prints a table; not a test.
//
//   tools/wine-run build/win/bin/preview_bench.exe [repetitions]
#include <windows.h>
#include <wincodec.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "../tests/win/imaging_fixtures.h"
#include "core/session.h"
#include "kx32dl20.h"
#include "../tests/win/harness/widetext.h"

using namespace kxtest::pictures;
using Clock = std::chrono::steady_clock;

namespace {

// The frame below is 20 larger each way and holds the pane at offset 10, so a margin of 10 pixels
// is left on every side.
constexpr int kPaneWidth = 300, kPaneHeight = 200;

// The double representation keeps the fraction that a cast to whole milliseconds would drop:
// 1,234,567 ns becomes 1.234567.
double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times each call of run on its own and takes the middle of the sorted times, so one slow run does
// not shift the result. With an even count it is the upper of the two middle values: 4 runs give
// index 2, the third smallest. repetitions must be at least 1, or the vector is empty when it is
// indexed; main clamps it.
template <class F>
double median(int repetitions, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The decoder of path and its frame 0, as any WIC user opens them.
struct FirstFrame {
    Owned<IWICImagingFactory> factory;
    Owned<IWICBitmapDecoder> decoder;
    Owned<IWICBitmapFrameDecode> frame;
    bool open(const std::string& path) {
        return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IWICImagingFactory,
                                          reinterpret_cast<void**>(factory.put()))) &&
               SUCCEEDED(factory->CreateDecoderFromFilename(
                   wide(path).c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                   decoder.put())) &&
               SUCCEEDED(decoder->GetFrame(0, frame.put()));
    }
};

// Frame 0 decoded and copied out as 32-bit BGRA (24-bit BGR when the frame is in it): what
// any WIC user pays at least.
bool bareDecode(const std::string& path) {
    FirstFrame opened;
    if (!opened.open(path)) return false;
    // Borrowed pointers: they stay valid only while opened is in scope.
    IWICImagingFactory* factory = opened.factory.p;
    IWICBitmapFrameDecode* frame = opened.frame.p;
    Owned<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    frame->GetSize(&width, &height);
    WICPixelFormatGUID format{};
    frame->GetPixelFormat(&format);
    IWICBitmapSource* source = frame;
    UINT bytesPerPixel = 3;
    // A frame already in 24-bit BGR is read directly at 3 bytes a pixel; any other format goes
    // through the converter and costs 4. The converter is declared outside this block because
    // source still points to it in the copy loop.
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        if (FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                         WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom))) {
            return false;
        }
        source = converter.p;
        bytesPerPixel = 4;
    }
    // In strips, as the toolkit copies: one buffer of a huge picture would not fit this process.
    const UINT stride = width * bytesPerPixel;
    // As many rows as fit in 4 MiB, but at least one and no more than the picture has. A 6000 x
    // 4000 BGR picture has a stride of 18,000 bytes, so 233 rows fit and the loop makes 18 copies.
    const UINT rows = std::max(1u, std::min(height, (4u << 20) / stride));
    std::vector<BYTE> pixels(std::size_t(stride) * rows);
    for (UINT y = 0; y < height; y += rows) {
        // The last strip is cut to the rows that remain, 39 in that example, since a rectangle
        // reaching past the picture makes CopyPixels fail.
        const WICRect strip{0, INT(y), INT(width), INT(std::min(rows, height - y))};
        if (FAILED(source->CopyPixels(&strip, stride, UINT(pixels.size()), pixels.data()))) {
            return false;
        }
    }
    return true;
}

// Whether frame 0 offers decoding at a reduced size (IWICBitmapSourceTransform, which the
// MinGW headers do not declare; its interface id is public).
bool offersScaledDecode(const std::string& path) {
    static const GUID kSourceTransform = {
        0x3B16811B, 0x6A43, 0x4EC9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};
    FirstFrame opened;
    if (!opened.open(path)) return false;
    IWICBitmapFrameDecode* frame = opened.frame.p;
    IUnknown* transform = nullptr;
    // Only the presence of the interface matters. A successful query adds a reference, which is
    // released at once; the pointer is never called for decoding.
    if (FAILED(frame->QueryInterface(kSourceTransform, reinterpret_cast<void**>(&transform)))) {
        return false;
    }
    transform->Release();
    return true;
}

// Gives 0 when the file's attributes cannot be read, so a missing file shows as 0 in the table.
std::uint64_t fileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high part of 1 and a low part of 0 give 4,294,967,296.
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Pane {
    HWND frame = nullptr;
    HWND pane = nullptr;
    Pane() {
        WNDCLASSA paneClass{};
        paneClass.lpfnWndProc = PICPROC;
        paneClass.hInstance = GetModuleHandleA(nullptr);
        paneClass.hbrBackground = CreateSolidBrush(RGB(223, 223, 223));
        paneClass.lpszClassName = "KXBENCHPANE";
        RegisterClassA(&paneClass);
        frame =
            CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0,
                            kPaneWidth + 20, kPaneHeight + 20, nullptr, nullptr, nullptr, nullptr);
        pane = CreateWindowExA(0, "KXBENCHPANE", "", WS_CHILD | WS_VISIBLE, 10, 10, kPaneWidth,
                               kPaneHeight, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~Pane() { DestroyWindow(frame); }
    void refresh(const std::string& path) {
        session().resultPath = kxtest::wide(path);
        SendMessageA(pane, WM_USER, 0, 0);
    }
    void paint() {
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
    }
    bool loaded() const { return session().previewBitmap.flags & kPxLoadedBit; }
};

// GetTempPathA ends its result with a backslash, and so does the folder returned here, so callers
// append bare file names. CreateDirectoryA simply fails when the folder exists from an earlier
// run.
std::string benchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kxbench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// A GIF written directly (the system's encoder takes minutes for 100 megapixels).
bool ensureGif(const std::string& path, UINT width, UINT height,
               const std::vector<COLORREF>& palette, const std::function<BYTE(UINT, UINT)>& index) {
    // Only existence is checked, so after changing a picture's size or content, delete the kept
    // file to have it made again.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    std::printf("making %s ...\n", path.c_str());
    writeBytes(path, gifBytes(width, height, palette, index));
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Made once and kept in %TEMP%\kxbench for later runs.
bool ensure(const std::string& path, const GUID& container,
            const std::function<std::vector<Frame>()>& frames) {
    // frames is a function rather than a ready vector, so the pixels are built only when the file
    // has to be made.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    std::printf("making %s ...\n", path.c_str());
    std::string error;
    if (!encode(path, container, frames(), &error)) {
        std::printf("  failed: %s\n", error.c_str());
        // Removes whatever the failed encode left, or the next run would take it for a finished
        // picture.
        DeleteFileA(path.c_str());
        return false;
    }
    return true;
}

// A photo-like picture: smooth gradients with some texture, so the JPEG is of usual size.
Colour photo(UINT width, UINT height) {
    // The size is captured by value because the returned function outlives this call.
    return [=](UINT x, UINT y) {
        // Depends on the position alone, so the same picture comes out every time; the values run
        // from 0 to 22, for example 7 at x = 1, y = 0.
        const int noise = int((x * 7919u + y * 104729u) % 23u);
        // The mask wraps sums above 255: near the right edge 254 + 22 = 276 becomes 20.
        return RGB((x * 255 / width + noise) & 0xFF, (y * 255 / height + noise) & 0xFF,
                   ((x + y) * 255 / (width + height)) & 0xFF);
    };
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 from atoi and is raised to 1, which median needs.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The library's entry point is called by hand with the attach reason, before the pane is
    // created.
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    const std::string folder = benchFolder();

    struct Case {
        const char* name;
        std::string path;
        bool ready;
    };
    const std::string jpeg = folder + "photo24mp.jpg";
    const std::string png = folder + "large12mp.png";
    const std::string rgba = folder + "rgba81mp.png";
    const std::string gif = folder + "animated.gif";
    const std::string gif1k = folder + "flat1k.gif";
    const std::string gif10k = folder + "flat10k.gif";
    const std::vector<COLORREF> flatPalette = {RGB(30, 40, 210)};
    auto flatIndex = [](UINT, UINT) { return BYTE(0); };
    // The entries are evaluated in order, so missing pictures are made here, before any timing.
    // The GIF comparison at the end picks entries 4 and 5 by index; keep the two one-colour GIFs
    // there.
    std::vector<Case> cases = {
        {"JPEG 6000 x 4000", jpeg,
         ensure(jpeg, GUID_ContainerFormatJpeg,
                [] { return std::vector{bgr24(6000, 4000, photo(6000, 4000))}; })},
        {"PNG 4000 x 3000", png,
         ensure(png, GUID_ContainerFormatPng,
                [] { return std::vector{bgr24(4000, 3000, photo(4000, 3000))}; })},
        {"PNG 9000 x 9000 RGBA", rgba,
         ensure(rgba, GUID_ContainerFormatPng,
                [] {
                    // Alpha stays between 128 and 255, so no pixel is fully transparent: x = 3, y
                    // = 5 gives 128 + 6 = 134.
                    return std::vector{bgra32(9000, 9000, photo(9000, 9000), [](UINT x, UINT y) {
                        return BYTE(128 + (x ^ y) % 128);
                    })};
                })},
        {"GIF 1200 x 900, 8 frames", gif,
         ensure(gif, GUID_ContainerFormatGif,
                [] {
                    std::vector<WICColor> palette;
                    // An opaque grey ramp: entry 16 is 0xFF101010.
                    for (int i = 0; i < 256; ++i) palette.push_back(0xFF000000u | (i * 0x010101u));
                    std::vector<Frame> frames;
                    // Each frame moves the diagonal ramp on by 16 palette steps, wrapping at 256,
                    // so all eight frames differ.
                    for (int f = 0; f < 8; ++f) {
                        frames.push_back(indexed8(1200, 900, palette, [f](UINT x, UINT y) {
                            return BYTE((x + y + f * 16) & 0xFF);
                        }));
                    }
                    return frames;
                })},
        {"GIF 1000 x 1000, 1 colour", gif1k, ensureGif(gif1k, 1000, 1000, flatPalette, flatIndex)},
        {"GIF 10000 x 10000, 1 colour", gif10k,
         ensureGif(gif10k, 10000, 10000, flatPalette, flatIndex)},
    };

    Pane pane;
    std::printf("\n%-28s %10s %10s %7s %9s %9s %8s %7s\n", "picture", "WIC ms", "refresh ms",
                "ratio", "paint ms", "natural", "paint %", "scaled");
    for (const Case& c : cases) {
        if (!c.ready) continue;
        bareDecode(c.path);  // warm the file cache and the codec
        const double bare = median(repetitions, [&] { bareDecode(c.path); });
        // 0 selects the fitted view and -1 the natural-size view; it is set before the refresh
        // that is to use it.
        session().notIconise = 0;
        const double refresh = median(repetitions, [&] { pane.refresh(c.path); });
        // Skips the paint timings for a picture that did not load, since they would only measure
        // an empty pane.
        if (!pane.loaded()) {
            std::printf("%-28s refresh did not load the picture\n", c.name);
            continue;
        }
        const double paint = median(repetitions, [&] { pane.paint(); });
        // The view changes here, so one untimed refresh reloads the picture before the
        // natural-size repaint is timed.
        session().notIconise = -1;
        pane.refresh(c.path);
        const double natural = median(repetitions, [&] { pane.paint(); });
        // With a bare decode of 160 ms, a refresh of 200 ms and a paint of 4 ms, the row shows
        // 1.25x and 2.00%.
        std::printf("%-28s %10.1f %10.1f %6.2fx %9.2f %9.2f %7.2f%% %7s\n", c.name, bare, refresh,
                    refresh / bare, paint, natural, 100.0 * paint / refresh,
                    offersScaledDecode(c.path) ? "yes" : "no");
    }
    std::printf(
        "\nratio = refresh / bare WIC decode (target within 1.30x for the JPEG);\n"
        "paint = fitted repaint of the whole pane, natural = natural-size repaint;\n"
        "paint %% = fitted paint / refresh (target under 5%%);\n"
        "scaled = the decoder's frame offers decoding at a reduced size. Medians of %d runs.\n",
        repetitions);

    // A huge one-colour GIF against a small one: what one selection costs, and the file left.
    if (cases[4].ready && cases[5].ready) {
        std::printf("\n%-12s %14s %14s %7s %16s %16s\n", "GIF refresh", "1000^2 ms", "10000^2 ms",
                    "ratio", "1000^2 file", "10000^2 file");
        // No separator is added between the folder and the file name.
        const std::string converted = std::string(session().moduleFolder) + "HLWCONV.G2B";
        for (int mode : {0, -1}) {
            session().notIconise = mode;
            const double small = median(repetitions, [&] { pane.refresh(gif1k); });
            // Both sizes are read from the same path, so this one must be taken before the large
            // GIF is refreshed.
            const std::uint64_t smallFile = fileBytes(converted);
            const double huge = median(repetitions, [&] { pane.refresh(gif10k); });
            const std::uint64_t hugeFile = fileBytes(converted);
            std::printf("%-12s %14.1f %14.1f %6.2fx %16llu %16llu\n", mode ? "natural" : "fitted",
                        small, huge, huge / small, static_cast<unsigned long long>(smallFile),
                        static_cast<unsigned long long>(hugeFile));
        }
        std::printf("pane %d x %d; file = bytes of HLWCONV.G2B after the refresh.\n", kPaneWidth,
                    kPaneHeight);
    }
    CoUninitialize();
    return 0;
}
