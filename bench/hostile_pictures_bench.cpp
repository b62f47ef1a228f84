// What one preview selection of a hostile picture costs: GIFs whose first frame is small but
// whose file holds much more, and an ICO whose directory understates the picture it holds.
// Time of one refresh of the real preview pane and the peak of committed memory above the
// process's own during it. Prints a table; not a test.
//
//   tools/wine-run build/win/bin/hostile_pictures_bench.exe [case 0-3]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../tests/win/imaging_fixtures.h"
#include "benchkit.h"

#include "core/session.h"
#include "kx32dl20.h"
#include "../tests/win/harness/widetext.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPaneWidth = 300, kPaneHeight = 200;

std::size_t committedMemory() {
    return static_cast<std::size_t>(benchkit::committedPrivateBytes());
}

void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

std::string gifHeader(unsigned width, unsigned height) {
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    out += '\x80';  // a global table of two colours
    out += std::string("\0\0", 2);
    out += std::string("\0\0\0\xFF\xFF\xFF", 6);
    return out;
}

// An image descriptor and its data: one pixel of colour 0 for 1 x 1 (clear, 0, end in 3-bit
// codes); a big one-colour image is taken from a GIF the fixtures write (two colours too).
std::string gifImage(unsigned width, unsigned height) {
    if (width == 1 && height == 1) {
        std::string out = "\x2C";
        put16(out, 0), put16(out, 0), put16(out, 1), put16(out, 1);
        out += '\0';
        return out + std::string("\x02\x02\x44\x01\x00", 5);
    }
    const std::vector<std::uint8_t> file = kxtest::pictures::gifBytes(
        width, height, {RGB(30, 40, 210), RGB(0, 0, 0)}, [](UINT, UINT) { return BYTE(0); });
    constexpr std::size_t kImageAt = 13 + 6;  // header, screen, a table of two colours
    return std::string(file.begin() + kImageAt, file.end() - 1);  // without the trailer
}

std::string bigFramesGif() {
    std::string out = gifHeader(1, 1) + gifImage(1, 1);
    for (int i = 0; i < 40; ++i) out += gifImage(10000, 10000);
    return out + ';';
}

std::string millionFramesGif() {
    std::string out = gifHeader(1, 1);
    const std::string one = gifImage(1, 1);
    out.reserve(out.size() + one.size() * 1000000 + 1);
    for (int i = 0; i < 1000000; ++i) out += one;
    return out + ';';
}

std::string afterCommentGif() {
    std::string out = gifHeader(100, 100) + "\x21\xFE";
    for (int i = 0; i < 280; ++i) out += '\xFF' + std::string(255, 'c');
    out += '\0';
    return out + gifImage(20000, 20000) + ';';
}

// The PNG made once by the system's encoder (one colour, so the file stays small).
std::string bigPngIco() {
    namespace pictures = kxtest::pictures;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string pngPath = std::string(temp) + "kxbench\\hostile-9000.png";
    if (GetFileAttributesA(pngPath.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !pictures::encode(
            pngPath, GUID_ContainerFormatPng,
            {pictures::bgr24(9000, 9000, [](UINT, UINT) { return RGB(40, 90, 200); })}, nullptr))
        return {};
    const std::vector<std::uint8_t> png = pictures::readBytes(pngPath);
    std::string out;
    put16(out, 0), put16(out, 1), put16(out, 1);
    out += std::string(4, '\0');  // 256 x 256 says the directory
    put16(out, 1), put16(out, 32);
    const auto size = std::uint32_t(png.size());
    out += std::string(reinterpret_cast<const char*>(&size), 4);
    const std::uint32_t offset = 22;
    out += std::string(reinterpret_cast<const char*>(&offset), 4);
    return out + std::string(png.begin(), png.end());
}

bool writeOnce(const std::string& path, std::string (*make)()) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const std::string bytes = make();
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct Pane {
    HWND frame = nullptr;
    HWND pane = nullptr;
    Pane() {
        WNDCLASSA paneClass{};
        paneClass.lpfnWndProc = PICPROC;
        paneClass.hInstance = GetModuleHandleA(nullptr);
        paneClass.lpszClassName = "KXHOSTILEPANE";
        RegisterClassA(&paneClass);
        frame =
            CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0,
                            kPaneWidth + 20, kPaneHeight + 20, nullptr, nullptr, nullptr, nullptr);
        pane = CreateWindowExA(0, "KXHOSTILEPANE", "", WS_CHILD | WS_VISIBLE, 10, 10, kPaneWidth,
                               kPaneHeight, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~Pane() { DestroyWindow(frame); }
    void refresh(const std::string& path) {
        session().resultPath = kxtest::wide(path);
        SendMessageA(pane, WM_USER, 0, 0);
    }
    bool loaded() const { return session().previewBitmap.flags & kPxLoadedBit; }
};

}  // namespace

int main(int argc, char** argv) {
    // One case per process when a number is given: a case that eats the address space would
    // change what the next one costs.
    const int only = argc > 1 ? std::atoi(argv[1]) : -1;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "kxbench\\";
    CreateDirectoryA(folder.c_str(), nullptr);

    struct Case {
        const char* name;
        std::string path;
        std::string (*make)();
    };
    const Case cases[] = {
        {"GIF 1x1, then 40 x 10000^2", folder + "hostile-bigframes.gif", bigFramesGif},
        {"GIF 1,000,000 frames of 1x1", folder + "hostile-million.gif", millionFramesGif},
        {"GIF 20000^2 after 70 KB note", folder + "hostile-aftercomment.gif", afterCommentGif},
        {"ICO 256^2 holding 9000^2 PNG", folder + "hostile-bigpng.ico", bigPngIco},
    };
    Pane pane;
    if (only <= 0)
        std::printf("%-30s %10s %9s %12s %7s %7s\n", "file", "file KB", "select ms",
                    "peak MB above", "shown", "bars");
    for (int k = 0; k < 4; ++k) {
        const Case& c = cases[k];
        if (only >= 0 && k != only) continue;
        if (!writeOnce(c.path, c.make)) {
            std::printf("%-30s could not be written\n", c.name);
            continue;
        }
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(c.path.c_str(), GetFileExInfoStandard, &data);
        pane.refresh("");  // nothing shown before
        const std::size_t base = committedMemory();
        std::atomic<bool> running{true};
        std::atomic<std::size_t> peak{base};
        std::thread sampler([&] {
            while (running) {
                const std::size_t now = committedMemory();
                if (now > peak) peak = now;
                Sleep(2);
            }
        });
        const auto start = Clock::now();
        pane.refresh(c.path);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        running = false;
        sampler.join();
        const double above = double(peak - base) / (1024.0 * 1024.0);
        const bool withinBars = ms <= 1000.0 && above <= 200.0;
        std::printf("%-30s %10lu %9.1f %12.1f %7s %7s\n", c.name,
                    static_cast<unsigned long>(data.nFileSizeLow / 1024), ms, above,
                    pane.loaded() ? "yes" : "no", withinBars ? "met" : "MISSED");
    }
    if (only < 0 || only == 3)
        std::printf(
            "\nbars: one selection <= 1000 ms and <= 200 MB committed above the process's own\n");
    CoUninitialize();
    return 0;
}
