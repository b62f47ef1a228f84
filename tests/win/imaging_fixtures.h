// Small pictures made by the tests and benchmarks themselves, through the system's WIC
// encoders or as raw bytes. Pixel capture lives in harness/pixels.h.
#pragma once
#include <windows.h>
#include <wincodec.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kxtest::pictures {

// One frame to encode: pixels in the given WIC format, rows top-down.
struct Frame {
    UINT width = 0;
    UINT height = 0;
    GUID format = GUID_WICPixelFormat24bppBGR;
    UINT stride = 0;
    std::vector<BYTE> pixels;
    std::vector<WICColor> palette;  // for indexed formats
};

using Colour = std::function<COLORREF(UINT x, UINT y)>;

inline Frame makeFrame(UINT width, UINT height, const GUID& format, UINT bytesPerPixel) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.format = format;
    frame.stride = width * bytesPerPixel;
    frame.pixels.resize(std::size_t(frame.stride) * height);
    return frame;
}

inline Frame bgr24(UINT width, UINT height, const Colour& colour) {
    Frame frame = makeFrame(width, height, GUID_WICPixelFormat24bppBGR, 3);
    for (UINT y = 0; y < height; ++y) {
        BYTE* p = frame.pixels.data() + std::size_t(frame.stride) * y;
        for (UINT x = 0; x < width; ++x, p += 3) {
            const COLORREF c = colour(x, y);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    }
    return frame;
}

// Each channel stored as 16 bits (the colour's 8-bit value times 257).
inline Frame rgb48(UINT width, UINT height, const Colour& colour) {
    Frame frame = makeFrame(width, height, GUID_WICPixelFormat48bppRGB, 6);
    for (UINT y = 0; y < height; ++y) {
        auto* p =
            reinterpret_cast<std::uint16_t*>(frame.pixels.data() + std::size_t(frame.stride) * y);
        for (UINT x = 0; x < width; ++x, p += 3) {
            const COLORREF c = colour(x, y);
            // 257 is 0x101, so the byte is repeated in both halves and the full range is kept: 255
            // becomes 65535 and 128 becomes 0x8080. Red comes first here, unlike in bgr24.
            p[0] = GetRValue(c) * 257, p[1] = GetGValue(c) * 257, p[2] = GetBValue(c) * 257;
        }
    }
    return frame;
}

inline Frame cmyk32(UINT width, UINT height, const Colour& colour) {
    Frame frame = makeFrame(width, height, GUID_WICPixelFormat32bppCMYK, 4);
    for (UINT y = 0; y < height; ++y) {
        BYTE* p = frame.pixels.data() + std::size_t(frame.stride) * y;
        for (UINT x = 0; x < width; ++x, p += 4) {
            const COLORREF c = colour(x, y);
            // Inverted, as CMYK JPEGs are stored by the programs that make them (and read
            // back by the decoder): C = 255 - R is stored as R, no black as 255.
            p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
            p[3] = 255;
        }
    }
    return frame;
}

// alpha(x, y) gives each pixel's straight alpha.
inline Frame bgra32(UINT width, UINT height, const Colour& colour,
                    const std::function<BYTE(UINT, UINT)>& alpha) {
    Frame frame = makeFrame(width, height, GUID_WICPixelFormat32bppBGRA, 4);
    for (UINT y = 0; y < height; ++y) {
        BYTE* p = frame.pixels.data() + std::size_t(frame.stride) * y;
        for (UINT x = 0; x < width; ++x, p += 4) {
            const COLORREF c = colour(x, y);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c), p[3] = alpha(x, y);
        }
    }
    return frame;
}

// Palette indexes; index(x, y) picks from palette (0xAARRGGBB entries).
inline Frame indexed8(UINT width, UINT height, std::vector<WICColor> palette,
                      const std::function<BYTE(UINT, UINT)>& index) {
    Frame frame = makeFrame(width, height, GUID_WICPixelFormat8bppIndexed, 1);
    frame.palette = std::move(palette);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            frame.pixels[std::size_t(frame.stride) * y + x] = index(x, y);
        }
    }
    return frame;
}

// Holds one COM reference and releases it at the end of the scope. put() hands out the pointer's
// address without releasing what it held, so it is for an empty holder only; a copy would release
// the same reference twice.
template <class T>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) p->Release();
    }
    T** put() { return &p; }
    T* operator->() const { return p; }
};

inline std::wstring wide(const std::string& text) {
    // One unit per byte is room enough, plus one for the terminator. The converted length n counts
    // the terminator too: "a.png" gives n = 6 and a string of 5. A failed conversion gives n = 0
    // and an empty string.
    std::wstring out(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), int(out.size()));
    out.resize(n > 0 ? std::size_t(n - 1) : 0);
    return out;
}

// Encodes the frames into a file with the container's encoder. False (with the reason in
// error) when the encoder refuses, for instance the pixel format.
inline bool encode(const std::wstring& path, const GUID& container,
                   const std::vector<Frame>& frames, std::string* error = nullptr) {
    auto fail = [&](const char* step, HRESULT hr) {
        if (error) {
            char text[96];
            wsprintfA(text, "%s failed: 0x%08lx", step, static_cast<unsigned long>(hr));
            *error = text;
        }
        return false;
    };
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct Uninit {
        bool on;
        ~Uninit() {
            if (on) CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};
    bool done = false;
    {
        Owned<IWICImagingFactory> factory;
        Owned<IWICStream> stream;
        Owned<IWICBitmapEncoder> encoder;
        HRESULT hr =
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
        if (FAILED(hr)) return fail("factory", hr);
        if (FAILED(hr = factory->CreateStream(stream.put()))) return fail("stream", hr);
        if (FAILED(hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) {
            return fail("open", hr);
        }
        if (FAILED(hr = factory->CreateEncoder(container, nullptr, encoder.put()))) {
            return fail("encoder", hr);
        }
        if (FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache))) {
            return fail("encoder init", hr);
        }
        for (const Frame& f : frames) {
            Owned<IWICBitmapFrameEncode> frame;
            Owned<IPropertyBag2> options;
            if (FAILED(hr = encoder->CreateNewFrame(frame.put(), options.put()))) {
                return fail("new frame", hr);
            }
            if (FAILED(hr = frame->Initialize(options.p))) return fail("frame init", hr);
            if (FAILED(hr = frame->SetSize(f.width, f.height))) return fail("size", hr);
            WICPixelFormatGUID format = f.format;
            if (FAILED(hr = frame->SetPixelFormat(&format))) return fail("format", hr);
            if (!IsEqualGUID(format, f.format)) return fail("format kept", E_FAIL);
            if (!f.palette.empty()) {
                Owned<IWICPalette> palette;
                if (FAILED(hr = factory->CreatePalette(palette.put())) ||
                    FAILED(hr = palette->InitializeCustom(const_cast<WICColor*>(f.palette.data()),
                                                          UINT(f.palette.size()))) ||
                    FAILED(hr = frame->SetPalette(palette.p))) {
                    return fail("palette", hr);
                }
            }
            if (FAILED(hr = frame->WritePixels(f.height, f.stride, UINT(f.pixels.size()),
                                               const_cast<BYTE*>(f.pixels.data())))) {
                return fail("pixels", hr);
            }
            if (FAILED(hr = frame->Commit())) return fail("frame commit", hr);
        }
        if (FAILED(hr = encoder->Commit())) return fail("commit", hr);
        done = true;
    }
    return done;
}

inline bool encode(const std::string& path, const GUID& container, const std::vector<Frame>& frames,
                   std::string* error = nullptr) {
    return encode(wide(path), container, frames, error);
}

inline std::vector<std::uint8_t> readBytes(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    return readBytes(wide(path));
}

inline void writeBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeBytes(wide(path), bytes);
}

// A JPEG's bytes with an EXIF block holding only the orientation tag, put after the SOI.
inline std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg,
                                                     int orientation) {
    const std::vector<std::uint8_t> exif = {'E',
                                            'x',
                                            'i',
                                            'f',
                                            0,
                                            0,  // APP1 identifier
                                            'I',
                                            'I',
                                            42,
                                            0,
                                            8,
                                            0,
                                            0,
                                            0,  // little-endian TIFF, IFD at 8
                                            1,
                                            0,  // one entry
                                            0x12,
                                            0x01,
                                            3,
                                            0,
                                            1,
                                            0,
                                            0,
                                            0,  // tag 274, SHORT, count 1
                                            std::uint8_t(orientation),
                                            0,
                                            0,
                                            0,  // value
                                            0,
                                            0,
                                            0,
                                            0};  // no next IFD
    // The segment length counts its own two bytes but not the marker: 32 bytes of block give 34,
    // stored as 00 22. JPEG lengths are high byte first, though the TIFF data inside is
    // little-endian.
    const std::size_t length = exif.size() + 2;
    // The first two bytes are taken to be the SOI marker, so jpeg must hold at least those.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), exif.begin(), exif.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

inline void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF), put16(out, v >> 16);
}

// A JPEG's bytes with an EXIF block, put after the SOI, that carries thumbnail (a JPEG's bytes)
// through the second directory's offset and length tags.
inline std::vector<std::uint8_t> withExifThumbnail(const std::vector<std::uint8_t>& jpeg,
                                                   const std::vector<std::uint8_t>& thumbnail) {
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
    put32(tiff, 8);
    put16(tiff, 0), put32(tiff, 14);  // an empty first directory, the second right after it
    put16(tiff, 2);
    const std::uint32_t thumbnailAt = 14 + 2 + 2 * 12 + 4;
    put16(tiff, 0x0201), put16(tiff, 4), put32(tiff, 1), put32(tiff, thumbnailAt);
    put16(tiff, 0x0202), put16(tiff, 4), put32(tiff, 1),
        put32(tiff, std::uint32_t(thumbnail.size()));
    put32(tiff, 0);
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
    const std::size_t length = 2 + 6 + tiff.size();
    std::vector<std::uint8_t> out = {
        0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length), 'E', 'x',
        'i',  'f',  0,    0};
    out.reserve(out.size() + tiff.size() + jpeg.size());
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// An icon file with one 32-bit entry of the given colour.
inline std::vector<std::uint8_t> iconBytes(int width, int height, COLORREF colour) {
    // Mask rows hold one bit per pixel, rounded up to 32 bits: a width of 16 gives 4 bytes, 33
    // gives 8. A 16 x 16 icon thus has 40 + 1024 + 64 = 1128 image bytes.
    const std::uint32_t maskStride = ((width + 31) / 32) * 4;
    const std::uint32_t imageBytes = 40 + width * height * 4 + maskStride * height;
    std::vector<std::uint8_t> out;
    put16(out, 0), put16(out, 1), put16(out, 1);  // reserved, icon, one entry
    // One byte each: 256 wraps to 0, which the icon format reads as 256, so sizes go from 1 to
    // 256.
    out.push_back(std::uint8_t(width)), out.push_back(std::uint8_t(height));
    out.push_back(0), out.push_back(0);
    put16(out, 1), put16(out, 32), put32(out, imageBytes), put32(out, 22);
    put32(out, 40), put32(out, width), put32(out, height * 2);  // colour and mask halves
    put16(out, 1), put16(out, 32), put32(out, 0), put32(out, width * height * 4);
    put32(out, 0), put32(out, 0), put32(out, 0), put32(out, 0);
    for (int i = 0; i < width * height; ++i) {
        out.push_back(GetBValue(colour)), out.push_back(GetGValue(colour));
        out.push_back(GetRValue(colour)), out.push_back(255);
    }
    out.insert(out.end(), maskStride * height, 0);
    return out;
}

// A PNG signature and header chunk declaring the size, followed by no picture data.
inline std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
    }
    out.insert(out.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    std::uint32_t crc = 0xFFFFFFFF;          // over the chunk's type and data
    // Starts after the 8 signature bytes and the 4 length bytes, which the checksum leaves out,
    // and runs over the 17 bytes of type and data.
    for (std::size_t i = 12; i < out.size(); ++i) {
        crc ^= out[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(crc >> shift));
    return out;
}

// A GIF file's bytes, one frame of palette indexes, LZW-compressed here: the system's encoder
// takes minutes for the large pictures the tests and benchmarks need, which this writes in
// moments (a one-colour 10,000 x 10,000 picture is a few tens of kilobytes).
// transparent, when 0 or more, is the index shown transparent.
inline std::vector<std::uint8_t> gifBytes(UINT width, UINT height,
                                          const std::vector<COLORREF>& palette,
                                          const std::function<BYTE(UINT x, UINT y)>& index,
                                          int transparent = -1) {
    // Colour tables have a power of two entries, at most 256: 5 colours take 3 bits, so 8 entries,
    // and the loop below fills the last three with black. Colours past the 256th are left out.
    unsigned tableBits = 1;
    while ((1u << tableBits) < palette.size() && tableBits < 8) ++tableBits;
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width), put16(out, height);
    out.push_back(std::uint8_t(0x80 | 0x70 | (tableBits - 1))), out.push_back(0), out.push_back(0);
    for (unsigned i = 0; i < (1u << tableBits); ++i) {
        const COLORREF c = i < palette.size() ? palette[i] : 0;
        out.push_back(GetRValue(c)), out.push_back(GetGValue(c)), out.push_back(GetBValue(c));
    }
    if (transparent >= 0) {
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(transparent), 0});
    }
    out.push_back(0x2C);
    put16(out, 0), put16(out, 0), put16(out, width), put16(out, height);
    out.push_back(0);
    // LZW data in a GIF start from at least 2 bits, also for a two-colour table, so the smallest
    // first code width is 3.
    const unsigned minimum = std::max(2u, tableBits);
    out.push_back(std::uint8_t(minimum));

    std::vector<std::uint8_t> data;
    std::uint32_t bits = 0;
    unsigned bitCount = 0;
    unsigned codeSize = minimum + 1;
    // Codes are packed from the low bits up and whole bytes move out at once, so at most 7 bits
    // wait between calls and bits holds 19 at the most. A single pixel of index 1 with a minimum
    // of 2 emits 4, 1 and 5 in 3 bits each, which gives the bytes 4C 01.
    auto emit = [&](unsigned code) {
        bits |= std::uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) data.push_back(std::uint8_t(bits)), bits >>= 8, bitCount -= 8;
    };
    // Codes below clear stand for single indexes, so index must return values below it: with four
    // colours, a 4 would be read as the clear code. New strings are numbered from end + 1.
    const unsigned clear = 1u << minimum, end = clear + 1;
    // Entry (prefix, byte) of the current table generation; stale generations count as absent.
    struct Entry {
        std::uint16_t code = 0;
        std::uint16_t generation = 0;
    };
    // Indexed straight by prefix code times 256 plus the next byte, with no hashing. A reset only
    // raises generation instead of wiping about a million entries; it starts at 1 because fresh
    // entries hold 0.
    std::vector<Entry> table(4096 * 256);
    std::uint16_t generation = 1;
    unsigned next = end + 1;
    emit(clear);
    long prefix = -1;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const BYTE k = index(x, y);
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            // While prefix followed by k is already in the table, the match grows and nothing is
            // written. Otherwise the match is written, the longer string gets the next code if one
            // is left, and k starts a new match.
            Entry& entry = table[std::size_t(prefix) * 256 + k];
            if (entry.generation == generation) {
                prefix = entry.code;
                continue;
            }
            emit(unsigned(prefix));
            if (next < 4096) {
                // With a minimum of 2 the codes start 3 bits wide and the first entry is 6.
                // Entries 6 and 7 leave the width alone; once 8 is taken, next is 9, above 1 << 3,
                // and the width becomes 4.
                entry = Entry{std::uint16_t(next++), generation};
                // The reader widens its codes one entry behind the writer.
                if (next > (1u << codeSize) && codeSize < 12) ++codeSize;
            } else {
                // All 4096 codes are used. The clear code goes out at the old width, which the
                // reader still expects, and only then do width and numbering start over; this
                // string gets no entry.
                emit(clear);
                codeSize = minimum + 1;
                next = end + 1;
                // After 65535 resets the 16-bit number wraps to 0 and entries from long ago could
                // match again, so the table is wiped for real and counting restarts at 1.
                if (++generation == 0) {
                    std::fill(table.begin(), table.end(), Entry{});
                    generation = 1;
                }
            }
            prefix = k;
        }
    }
    if (prefix >= 0) emit(unsigned(prefix));
    emit(end);
    if (bitCount > 0) data.push_back(std::uint8_t(bits));
    // Image data go in blocks of a length byte and up to 255 bytes: 600 bytes become 255, 255 and
    // 90. The zero length written after the loop ends them, so a data block must not be empty.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at),
                   data.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

}  // namespace kxtest::pictures
