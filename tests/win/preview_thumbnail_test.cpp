// A JPEG's EXIF thumbnail: shown first when it has the picture's shape, never otherwise, and
// replaced by the decoded picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "platform/outside.h"
#include "scripted.h"
#include "worker/worker.h"

using kxtest::PickerScript;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The two colours lie 170 apart in red and in green, far beyond the tolerance of similar(), so one
// pixel can't match both, even after JPEG has shifted it a little.
constexpr COLORREF kPicture = RGB(200, 30, 30);
constexpr COLORREF kThumbnail = RGB(30, 200, 40);

// Binary mode and the stream-buffer iterator keep each byte as it is: no line-end translation and
// no skipped white space.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Low byte first, to match the "II" mark of the TIFF block: 0x0112 is stored as 12 01.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// A width x height red JPEG whose EXIF block carries a green thumbnail of the given size, and
// the orientation tag when it is not 1.
std::string photoWithThumbnail(const kxtest::TempFolder& dir, const char* name, UINT width,
                               UINT height, UINT thumbWidth, UINT thumbHeight,
                               int orientation = 1) {
    using namespace kxtest::pictures;
    // Both pictures are encoded as files of their own first, then joined byte by byte into one.
    const std::string main = dir.path() + "main.tmp", thumb = dir.path() + "thumb.tmp";
    EXPECT_TRUE(encode(main, GUID_ContainerFormatJpeg,
                       {bgr24(width, height, [](UINT, UINT) { return kPicture; })}));
    EXPECT_TRUE(encode(thumb, GUID_ContainerFormatJpeg,
                       {bgr24(thumbWidth, thumbHeight, [](UINT, UINT) { return kThumbnail; })}));
    const Bytes picture = readAll(main), small = readAll(thumb);
    // The picker test lists this folder with *.*, so the working files must be gone before it
    // opens.
    DeleteFileA(main.c_str());
    DeleteFileA(thumb.c_str());

    // Offsets inside the block count from this first byte, not from the start of the file.
    Bytes tiff = {'I', 'I'};
    put16(tiff, 42);
    put32(tiff, 8);
    // With orientation 1 the first directory is empty and serves just as the link to the second,
    // which describes the thumbnail.
    const std::uint32_t ifd0Entries = orientation != 1 ? 1 : 0;
    put16(tiff, ifd0Entries);
    // The value is a 16-bit type in a four-byte field. Written low byte first as 32 bits, it lands
    // in the first two bytes, where a reader looks for it.
    if (ifd0Entries) put16(tiff, 0x0112), put16(tiff, 3), put32(tiff, 1), put32(tiff, orientation);
    // Header 8, entry count 2, 12 for each entry, link 4: the second directory starts at 14
    // without the orientation tag and at 26 with it.
    const std::uint32_t ifd1 = 8 + 2 + 12 * ifd0Entries + 4;
    put32(tiff, ifd1);
    put16(tiff, 2);
    // Past the count, two entries and the closing link: 14 + 2 + 24 + 4 = 44, or 56 with the
    // orientation tag. The thumbnail must be appended exactly there, so a further entry has to
    // change this sum too.
    const std::uint32_t thumbAt = ifd1 + 2 + 2 * 12 + 4;
    put16(tiff, 0x0201), put16(tiff, 4), put32(tiff, 1), put32(tiff, thumbAt);
    put16(tiff, 0x0202), put16(tiff, 4), put32(tiff, 1), put32(tiff, std::uint32_t(small.size()));
    put32(tiff, 0);
    tiff.insert(tiff.end(), small.begin(), small.end());

    Bytes file = {0xFF, 0xD8, 0xFF, 0xE1};
    // The segment length counts its own two bytes and the six of the Exif mark, and is stored high
    // byte first, unlike the TIFF block. It has 16 bits, so the thumbnail must stay small enough
    // for a total of 65,535.
    const std::size_t length = 2 + 6 + tiff.size();
    file.push_back(std::uint8_t(length >> 8)), file.push_back(std::uint8_t(length));
    // The explicit 6 keeps both zero bytes; without it the string would end after "Exif" and the
    // length above would be wrong.
    for (char c : std::string("Exif\0\0", 6)) file.push_back(std::uint8_t(c));
    file.insert(file.end(), tiff.begin(), tiff.end());
    // The start marker FF D8 is already written, so the picture's own is left out.
    file.insert(file.end(), picture.begin() + 2, picture.end());
    const std::string path = dir.path() + name;
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

// Reads a 24-bit bitmap whose rows are padded to four bytes: 150 pixels take 450 bytes, stored as
// 452. The bitmap must hold pixels. Row order does not matter, as the test pictures have a single
// colour.
COLORREF centre(const PXBITMAP& bitmap) {
    const auto* bits = static_cast<const BYTE*>(bitmap.bits);
    const std::size_t stride = (std::size_t(bitmap.width) * 3 + 3) & ~std::size_t(3);
    const BYTE* p =
        bits + stride * std::size_t(bitmap.height / 2) + std::size_t(bitmap.width / 2) * 3;
    return RGB(p[2], p[1], p[0]);
}
bool similar(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 30 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 30 && std::abs(GetBValue(a) - GetBValue(b)) < 30;
}

TEST(ExifThumbnail, LoadedOnlyWithThePicturesShape) {
    kxtest::TempFolder dir{"thumbs"};
    struct Row {
        const char* name;
        UINT width, height, thumbWidth, thumbHeight;
        int orientation;
        bool shown;
        int infoWidth, infoHeight, bitmapWidth, bitmapHeight;
    };
    // The shapes compare as width to height: 160 x 107 is 1.495 against 1.5, about 0.3 % off,
    // while 160 x 120 is 1.333, about 11 % off. Orientation 6 swaps the sides of both the reported
    // size and the bitmap.
    const Row rows[] = {
        {"3:2 photo, 3:2 thumbnail", 1200, 800, 150, 100, 1, true, 1200, 800, 150, 100},
        {"within 1 %", 1200, 800, 160, 107, 1, true, 1200, 800, 160, 107},
        {"4:3 thumbnail of a 3:2 photo", 1200, 800, 160, 120, 1, false, 0, 0, 0, 0},
        {"turned photo: the thumbnail turns too", 1200, 800, 150, 100, 6, true, 800, 1200, 100,
         150},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = photoWithThumbnail(
            dir, "p.jpg", row.width, row.height, row.thumbWidth, row.thumbHeight, row.orientation);
        PXFILEINFO info{};
        PXBITMAP bitmap{};
        // The thumbnails keep their own size, 150 x 100 for instance, and are not enlarged to the
        // 300 x 200 box. A refusal must leave both structures at zero.
        ASSERT_EQ(PX_LoadThumbnail(path.c_str(), &info, &bitmap, 300, 200) > 0, row.shown);
        EXPECT_EQ(info.width, row.infoWidth);
        EXPECT_EQ(info.height, row.infoHeight);
        EXPECT_EQ(bitmap.width, row.bitmapWidth);
        EXPECT_EQ(bitmap.height, row.bitmapHeight);
        // A refused thumbnail has a 0 x 0 bitmap, with no centre to read.
        if (row.shown) {
            EXPECT_TRUE(similar(centre(bitmap), kThumbnail));
        }
        PX_FreeBitmap(&bitmap);
        // The picture itself is the red one: the thumbnail is no part of its decode.
        PXFILEINFO full{};
        PXBITMAP decoded{};
        ASSERT_GT(PX_LoadBitmapFitted(path.c_str(), &full, &decoded, 300, 200), 0);
        EXPECT_TRUE(similar(centre(decoded), kPicture));
        PX_FreeBitmap(&decoded);
    }
}

TEST(ExifThumbnail, ShownFirstInAPickerThenReplacedByThePicture) {
    struct Row {
        const char* name;
        UINT thumbWidth, thumbHeight;
        std::size_t results;
    };
    // Two results mean thumbnail, then picture; one means the picture alone.
    const Row rows[] = {{"thumbnail of the same shape", 150, 100, 2},
                        {"thumbnail of another shape", 160, 120, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows use the one session, so the second must not inherit the first one's state.
        kxtest::resetPickerForTest();
        kxtest::TempFolder dir{"thumbpicker"};
        photoWithThumbnail(dir, "photo.jpg", 1200, 800, row.thumbWidth, row.thumbHeight);
        PickRequest r;
        r.startSpec = kxtest::wide(dir.path() + "*.*");
        r.title = kxtest::wide("Thumbnail");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.previewLabel = kxtest::wide("Preview");
        // The picture results the frame applies, by generation.
        std::vector<std::uint32_t> generations;
        // Other lanes report here too and would spoil the count.
        session().workerApplied = [&](worker::Lane lane, std::uint32_t generation) {
            if (lane == worker::Lane::pictures) generations.push_back(generation);
        };
        // CLR_INVALID reads as 255 in each channel, which is not similar to kPicture, so the test
        // fails if the step below never runs.
        COLORREF shown = CLR_INVALID;
        int shownWidth = 0;
        PickerScript script;
        // The bitmap is read from the session while the picker is open; the click that ends it
        // comes after.
        script.then(
            [&] {
                shown = centre(session().previewBitmap);
                shownWidth = session().previewBitmap.width;
            },
            400);
        script.click(1);
        kxtest::runPicker(r, "", script);
        // The hook refers to a vector of this loop pass, so it is removed before the vector goes
        // and before an assertion can leave the test.
        session().workerApplied = nullptr;
        ASSERT_EQ(generations.size(), row.results);
        if (row.results == 2) {
            EXPECT_EQ(generations[0], generations[1]) << "both for one selection";
        }
        EXPECT_TRUE(similar(shown, kPicture)) << "the decoded picture replaced the thumbnail";
        // The picture's full width; a thumbnail left in place would give 150 or 160.
        EXPECT_EQ(shownWidth, 1200);
    }
}

}  // namespace
