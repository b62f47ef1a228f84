// The EXIF thumbnail finder over any bytes: no over-read (ASan), and a thumbnail found only
// wholly inside the bytes, starting as a JPEG.
#include <cstdint>
#include <vector>

#include "exifthumb.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so any read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    kx::ExifThumbnail found;
    if (kx::findExifThumbnail(bytes.data(), bytes.size(), found)) {
        FUZZ_CHECK(found.size >= 4 && found.offset < bytes.size());
        FUZZ_CHECK(found.size <= bytes.size() - found.offset);
        FUZZ_CHECK(bytes[found.offset] == 0xFF && bytes[found.offset + 1] == 0xD8);
    }
    return 0;
}
