// Window capture into a DIB, colour probes and image files.
#include "pixels.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kxtest {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Low byte first, as BMP fields need: 0x12345678 becomes 78 56 34 12.
void put32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// High byte first, as PNG fields and the zlib checksum need: 0x12345678 becomes 12 34 56 78.
void put32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The CRC-32 that PNG uses, one table lookup per byte. The table is built on the first call; the
// register starts as all ones and is inverted at the end. The four bytes "IEND" give 0xAE426082.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends one PNG chunk. The length counts the data alone, while the CRC covers type and data,
// which is why start is taken after the length is written. For IHDR the length is 13 and the CRC
// spans 17 bytes. type must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    put32be(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks: test screenshots are small, so size does not
// matter and no compressor is needed.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    // The two-byte zlib header; read as one big-endian number it must be a multiple of 31, and
    // 0x7801 is 31 * 991.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t pos = 0;
    // A stored block's length has 16 bits, so 70000 bytes become a block of 65535 with flag 0 and
    // a last one of 4465 with flag 1. Testing at the end means empty input still gets its one
    // final block.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        put16le(out, static_cast<std::uint16_t>(n));
        // Each length is followed by its bitwise complement: 4465 is 0x1171, so 0xEE8E follows.
        put16le(out, static_cast<std::uint16_t>(~n));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. Reducing at each step keeps both sums below 65521, so
    // they fit the two 16-bit halves; a single zero byte gives 0x00010001.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(out, (b << 16) | a);
    return out;
}

// Returns false when the file can't be opened or takes fewer bytes than given. Binary mode keeps
// 0x0A bytes from being turned into line ends.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File file(std::fopen(path.c_str(), "wb"));
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace

// Copies the pixels out, so the object needs neither the DC nor the bitmap afterwards. Size and
// pixels are set only once BitBlt has succeeded; each earlier failure leaves them as they were
// initialised.
Capture::Capture(HDC dc, int x, int y, int width, int height) {
    if (!dc || width <= 0 || height <= 0) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x. At 32 bits
    // per pixel the rows have no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY)) {
            // GDI may batch its calls; the flush makes sure the copy is done before the bits are
            // read directly.
            GdiFlush();
            const auto* p = static_cast<const std::uint32_t*>(bits);
            pixels_.assign(p, p + static_cast<std::size_t>(width) * height);
            // The top byte has no defined content in this format, so it is cleared and each value
            // is 0x00RRGGBB.
            for (auto& v : pixels_) v &= 0x00FFFFFF;
            width_ = width;
            height_ = height;
        }
        // A bitmap can't be deleted while selected into a DC, so the old one goes back first.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(dib);
}

// Swaps red and blue on the way out: the stored 0x00FF8000 becomes RGB(255, 128, 0), which is
// 0x000080FF as a COLORREF. Points outside the capture give CLR_INVALID.
COLORREF Capture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    std::uint32_t v = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The right and bottom edges are excluded, as usual for a RECT. The box is clipped to the capture,
// so parts outside it add nothing.
int Capture::count(const RECT& box, COLORREF colour, int tolerance) const {
    int found = 0;
    for (int y = std::max<LONG>(box.top, 0); y < std::min<LONG>(box.bottom, height_); ++y)
        for (int x = std::max<LONG>(box.left, 0); x < std::min<LONG>(box.right, width_); ++x)
            if (nearColour(pixel(x, y), colour, tolerance)) ++found;
    return found;
}

bool Capture::saveBmp(const std::string& path) const {
    if (empty()) return false;
    std::uint32_t row = static_cast<std::uint32_t>(width_) * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. A 10 by 5 capture has rows of 40
    // bytes, already a multiple of four, and a file of 254.
    std::uint32_t size = 54 + row * static_cast<std::uint32_t>(height_);
    std::vector<std::uint8_t> out = {'B', 'M'};
    put32le(out, size);
    put32le(out, 0);
    put32le(out, 54);
    put32le(out, 40);
    put32le(out, static_cast<std::uint32_t>(width_));
    put32le(out, static_cast<std::uint32_t>(-height_));  // top-down
    put16le(out, 1);
    put16le(out, 32);
    // The info header's last six fields: compression, image size, two resolutions and two colour
    // counts. Zero is valid for each with uncompressed 32-bit pixels.
    for (int i = 0; i < 6; ++i) put32le(out, 0);
    for (std::uint32_t v : pixels_) put32le(out, v);
    return writeFile(path, out);
}

bool Capture::savePng(const std::string& path) const {
    if (empty()) return false;
    std::vector<std::uint8_t> raw;
    // Each row is a filter byte plus three bytes per pixel, so a 3 by 2 capture takes 20 bytes.
    raw.reserve(static_cast<std::size_t>(height_) * (1 + 3 * width_));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width_; ++x) {
            std::uint32_t v = pixels_[static_cast<std::size_t>(y) * width_ + x];
            // PNG wants red, green, blue, so the bytes are taken from the high end down and the
            // cleared top byte is dropped.
            raw.push_back(static_cast<std::uint8_t>(v >> 16));
            raw.push_back(static_cast<std::uint8_t>(v >> 8));
            raw.push_back(static_cast<std::uint8_t>(v));
        }
    }
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32be(header, static_cast<std::uint32_t>(width_));
    put32be(header, static_cast<std::uint32_t>(height_));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return writeFile(path, out);
}

Capture captureClient(HWND window) {
    RECT client;
    if (!GetClientRect(window, &client)) return {};
    HDC dc = GetDC(window);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. A null DC
    // gives an empty capture and is not released.
    Capture capture(dc, 0, 0, client.right, client.bottom);
    if (dc) ReleaseDC(window, dc);
    return capture;
}

Capture captureWindow(HWND window) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return {};
    HDC dc = GetWindowDC(window);
    // The rectangle is in screen coordinates, so the size is a difference; the window DC has its
    // origin at the window's outer corner, so the copy starts at 0, 0 and takes in the frame.
    Capture capture(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    if (dc) ReleaseDC(window, dc);
    return capture;
}

Capture captureDc(HDC dc, int width, int height) { return Capture(dc, 0, 0, width, height); }

bool nearColour(COLORREF a, COLORREF b, int tolerance) {
    // CLR_INVALID would otherwise read as 255, 255, 255 and match white. It equals only itself,
    // whatever the tolerance.
    if (a == CLR_INVALID || b == CLR_INVALID) return a == b;
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Tries each value from 1 to 0xFFFF as a GDI handle and counts those for which GetObjectType
// returns a type. That is 65535 calls each time, and no object is changed.
int gdiObjectCount() {
    int count = 0;
    for (UINT_PTR i = 1; i <= 0xFFFF; ++i)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++count;
    return count;
}

}  // namespace kxtest
