// The per-format header readers behind readImageHeader; each is given bytes whose signature
// has been checked already.
#pragma once
#include <optional>

#include "bytereader.h"
#include "imageheader.h"

namespace kx {

std::optional<ImageHeader> readPngHeader(const ByteReader& bytes);
std::optional<ImageHeader> readGifHeader(const ByteReader& bytes);
std::optional<ImageHeader> readJpegHeader(const ByteReader& bytes);
std::optional<ImageHeader> readBmpHeader(const ByteReader& bytes);
std::optional<ImageHeader> readTiffHeader(const ByteReader& bytes);
std::optional<ImageHeader> readIcoHeader(const ByteReader& bytes);

// Skips a GIF chain of sub-blocks (length byte, data) ended by a zero length; 0 when cut short.
inline std::size_t skipSubBlocks(const ByteReader& bytes, std::size_t at) {
    std::uint32_t length = 0;
    while (bytes.u8(at, length)) {
        if (length == 0) return at + 1;
        at += 1 + length;
    }
    return 0;
}

}  // namespace kx
