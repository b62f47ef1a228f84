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

}  // namespace kx
