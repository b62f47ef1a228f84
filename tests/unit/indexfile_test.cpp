/*
 * Checks the index file format from both sides: images made by kx::buildIndexImage must parse
 * back, and images put together by hand with one fault must be refused with the matching status.
 * Fields and image() produce the raw bytes, so a test can write a header that contradicts its
 * keys. The same bytes go to IndexFile::parse in memory, or through the IndexFileOnDisk fixture to
 * IndexFile::load and kx::IndexReader. IndexFile holds only the listed keys, up to kMaxListedKeys,
 * while IndexReader hands out the whole file in batches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "indexfile.h"

namespace {

using Keys = std::vector<std::string>;
using kx::IndexFile;
using kx::IndexStatus;

// Writes the low byte first whatever the byte order of the host: 3 becomes 03 00 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Fields {
    // The explicit length keeps the closing zero byte. Without it the magic would be 7 bytes long
    // and each later field would sit one byte too early.
    std::string magic = std::string("KXINDEX\0", 8);
    std::uint32_t version = kx::kIndexVersion;
    std::uint32_t headerSize = kx::kIndexHeaderSize;
    std::uint32_t count = 0;
    std::uint32_t width = 0;
    std::uint32_t flags = 0;
    std::uint32_t reserved = 0;
    std::string keys;  // stored as given
};

// Puts out 8 bytes of magic and six 4-byte fields, 32 in all, then the keys. Nothing is checked or
// corrected here, so count and width may disagree with the keys.
std::string image(const Fields& f) {
    std::string out = f.magic;
    putU32(out, f.version);
    putU32(out, f.headerSize);
    putU32(out, f.count);
    putU32(out, f.width);
    putU32(out, f.flags);
    putU32(out, f.reserved);
    return out + f.keys;
}

Fields threeKeys() {
    // A valid image to start from: 3 keys of 4 bytes, already in order, giving 32 + 12 = 44 bytes.
    Fields f;
    f.count = 3;
    f.width = 4;
    f.keys = "ALFABETAGAMM";
    return f;
}

Keys keysOf(const IndexFile& file) {
    Keys keys;
    // Runs to listedCount() and not keyCount(), because key() gives an empty string for keys
    // beyond the listed ones.
    for (std::uint32_t i = 0; i < file.listedCount(); ++i) keys.emplace_back(file.key(i));
    return keys;
}

TEST(IndexFile, BuildSortsPadsAndRoundTrips) {
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage({"pear", "apple", "fig", "Zebra", "\xE9t\xE9"}, built));
    IndexFile file;
    ASSERT_EQ(IndexFile::parse(built, file), IndexStatus::Ok);
    EXPECT_EQ(file.keyWidth(), 5u);
    // The longest key sets the width to 5 and shorter ones are filled with spaces. Order is by
    // unsigned byte: 'Z' (0x5A) comes before 'a' (0x61), and 0xE9 comes last.
    EXPECT_EQ(keysOf(file), (Keys{"Zebra", "apple", "fig  ", "pear ", "\xE9t\xE9  "}));
    EXPECT_EQ(built.size(), kx::kIndexHeaderSize + 5u * 5u);
    EXPECT_EQ(built.substr(0, 8), std::string("KXINDEX\0", 8));
}

TEST(IndexFile, BuildSortsThePaddedKeys) {
    // "a" padded is "a " (0x20), which sorts after "a\x01": the reader compares padded keys.
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage({"a", std::string("a\x01", 2)}, built));
    IndexFile file;
    // Had the keys been sorted before padding, "a " would be stored first and this parse would
    // return NotSorted.
    ASSERT_EQ(IndexFile::parse(built, file), IndexStatus::Ok);
    EXPECT_EQ(keysOf(file), (Keys{std::string("a\x01", 2), "a "}));
}

TEST(IndexFile, EdgeCasesOfBuilding) {
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage({}, built));
    IndexFile empty;
    ASSERT_EQ(IndexFile::parse(built, empty), IndexStatus::Ok);
    EXPECT_EQ(empty.keyCount(), 0u);
    EXPECT_EQ(empty.key(0), "");

    ASSERT_TRUE(kx::buildIndexImage({"dup", "dup", ""}, built));
    IndexFile dups;
    ASSERT_EQ(IndexFile::parse(built, dups), IndexStatus::Ok);
    // Duplicates are kept, and the empty key becomes three spaces, which sort before any letter.
    EXPECT_EQ(keysOf(dups), (Keys{"   ", "dup", "dup"}));

    ASSERT_TRUE(kx::buildIndexImage({std::string(kx::kMaxKeyWidth, 'k')}, built));
    // One byte over the limit fails the whole build. built still held the image from the line
    // before, so finding it empty shows that a failure clears the output.
    EXPECT_FALSE(kx::buildIndexImage({std::string(kx::kMaxKeyWidth + 1, 'k')}, built));
    EXPECT_TRUE(built.empty());
}

TEST(IndexFile, KeyOutOfRangeIsEmpty) {
    IndexFile file;
    ASSERT_EQ(IndexFile::parse(image(threeKeys()), file), IndexStatus::Ok);
    EXPECT_EQ(file.key(2), "GAMM");
    EXPECT_EQ(file.key(3), "");
    // The largest index guards against wrap-around: a test such as i + 1 <= count would compute 0
    // in 32 bits and let it through.
    EXPECT_EQ(file.key(0xFFFFFFFFu), "");
}

TEST(IndexFile, CorruptImagesAreRefused) {
    struct Row {
        const char* name;
        std::string bytes;
        IndexStatus status;
    };
    // Applies one change to a valid image, so the status a row expects comes from that change
    // alone.
    auto with = [](auto change) {
        Fields f = threeKeys();
        change(f);
        return image(f);
    };
    const std::string good = image(threeKeys());
    // Some rows also fix the order of the checks. "hello" is both too short and without the magic,
    // and must give TooShort. A count or width over its limit also disagrees with the file size,
    // but the limit has to be reported, so it is tested before the size. In the last row 0xE9
    // would be negative as a signed char and sort before 'A', so the image would wrongly pass if
    // bytes were compared as signed.
    const Row rows[] = {
        {"empty", "", IndexStatus::TooShort},
        {"magic only", good.substr(0, 8), IndexStatus::TooShort},
        {"header cut", good.substr(0, 31), IndexStatus::TooShort},
        {"short and not ours", "hello", IndexStatus::TooShort},
        {"text file", std::string(100, 'x'), IndexStatus::BadMagic},
        {"wrong magic", with([](Fields& f) { f.magic = std::string("KXINDEY\0", 8); }),
         IndexStatus::BadMagic},
        {"version 2", with([](Fields& f) { f.version = 2; }), IndexStatus::BadVersion},
        {"version 0", with([](Fields& f) { f.version = 0; }), IndexStatus::BadVersion},
        {"header size 36", with([](Fields& f) { f.headerSize = 36; }), IndexStatus::BadHeaderSize},
        {"key width 0", with([](Fields& f) { f.width = 0; }), IndexStatus::BadKeyWidth},
        {"key width too large", with([](Fields& f) { f.width = kx::kMaxKeyWidth + 1; }),
         IndexStatus::BadKeyWidth},
        {"key width huge", with([](Fields& f) { f.width = 0xFFFFFFFFu; }),
         IndexStatus::BadKeyWidth},
        {"count beyond the limit", with([](Fields& f) { f.count = kx::kMaxIndexKeys + 1; }),
         IndexStatus::BadKeyCount},
        {"count huge", with([](Fields& f) { f.count = 0xFFFFFFFFu; }), IndexStatus::BadKeyCount},
        {"count larger than the file", with([](Fields& f) { f.count = 4; }),
         IndexStatus::SizeMismatch},
        {"count smaller than the file", with([](Fields& f) { f.count = 2; }),
         IndexStatus::SizeMismatch},
        {"last key cut", good.substr(0, good.size() - 1), IndexStatus::SizeMismatch},
        {"bytes after the keys", good + "X", IndexStatus::SizeMismatch},
        {"flags set", with([](Fields& f) { f.flags = 1; }), IndexStatus::BadFlags},
        {"reserved set", with([](Fields& f) { f.reserved = 0x80000000u; }), IndexStatus::BadFlags},
        {"keys out of order", with([](Fields& f) { f.keys = "BETAALFAGAMM"; }),
         IndexStatus::NotSorted},
        {"last pair out of order", with([](Fields& f) { f.keys = "ALFAGAMMBETA"; }),
         IndexStatus::NotSorted},
        {"high bytes compare unsigned", with([](Fields& f) { f.keys = "\xE9xxxALFAGAMM"; }),
         IndexStatus::NotSorted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IndexFile file;
        EXPECT_EQ(IndexFile::parse(row.bytes, file), row.status);
        EXPECT_EQ(file.keyCount(), 0u);
        EXPECT_NE(std::string(kx::indexStatusText(row.status)), "");
    }
}

// The order check refuses only a key smaller than the one before it, so equal neighbours pass.
TEST(IndexFile, EqualKeysAndHighBytesInOrderAreAccepted) {
    Fields f = threeKeys();
    f.keys = "ALFAALFA\xE9xxx";
    IndexFile file;
    EXPECT_EQ(IndexFile::parse(image(f), file), IndexStatus::Ok);
    EXPECT_EQ(file.key(2), "\xE9xxx");
}

class IndexFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the path, so tests of this fixture do not share a directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("kx-index-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is handed back.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(IndexFileOnDisk, LoadsWhatItParses) {
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage({"b", "a", "c"}, built));
    IndexFile file;
    ASSERT_EQ(IndexFile::load(write("good.idx", built), file), IndexStatus::Ok);
    EXPECT_EQ(keysOf(file), (Keys{"a", "b", "c"}));
}

TEST_F(IndexFileOnDisk, LoadRefusesBeforeReadingTheKeys) {
    struct Row {
        const char* name;
        std::string bytes;
        IndexStatus status;
    };
    // Count and width stay exactly at their limits here and below, so those checks pass and only
    // the comparison with the real file size can refuse the image.
    Fields hugeCount = threeKeys();
    hugeCount.count = kx::kMaxIndexKeys;  // claims 64 MiB of keys in a 44-byte file
    Fields tooLarge = threeKeys();
    tooLarge.count = kx::kMaxIndexKeys;
    tooLarge.width = kx::kMaxKeyWidth;  // consistent only with a 64 GiB file
    const Row rows[] = {
        {"empty file", "", IndexStatus::TooShort},
        {"header cut", image(threeKeys()).substr(0, 20), IndexStatus::TooShort},
        {"count far beyond the file", image(hugeCount), IndexStatus::SizeMismatch},
        {"wider than the file", image(tooLarge), IndexStatus::SizeMismatch},
        {"unsorted",
         [] {
             Fields f = threeKeys();
             f.keys = "GAMMALFABETA";
             return image(f);
         }(),
         IndexStatus::NotSorted},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IndexFile file;
        EXPECT_EQ(IndexFile::load(write("f" + std::to_string(n++), row.bytes), file), row.status);
    }
    IndexFile file;
    EXPECT_EQ(IndexFile::load((dir_ / "missing.idx").string(), file), IndexStatus::CannotOpen);
    // A directory must be reported like a missing file, not as one that is too short.
    EXPECT_EQ(IndexFile::load(dir_.string(), file), IndexStatus::CannotOpen);
}

// Sparse files of zero keys whose size matches their header; key badAt - 1 is made larger than
// key badAt. Only the listed keys are read, so only a fault among them is found, and a file of
// any size opens with no more memory than its listed keys.
TEST_F(IndexFileOnDisk, OnlyTheListedKeysAreReadAndChecked) {
    struct Row {
        const char* name;
        std::uint32_t count;
        // Must be at least 1, since the byte is patched into key badAt - 1. For 100 that is key
        // 99, at offset 32 + 99 * 64 = 6368.
        std::uint32_t badAt;
        IndexStatus status;
    };
    constexpr std::uint32_t kListed = kx::kMaxListedKeys;
    const Row rows[] = {
        {"fault in the last listed key", kListed, kListed - 1, IndexStatus::NotSorted},
        {"fault in the first key not listed", kListed + 1, kListed, IndexStatus::Ok},
        {"1 GiB index, fault far beyond the listed keys", kx::kMaxIndexKeys, 1000000,
         IndexStatus::Ok},
        {"1 GiB index, fault among the listed keys", kx::kMaxIndexKeys, 100,
         IndexStatus::NotSorted},
    };
    constexpr std::uint32_t kWidth = 64;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fields f;
        f.width = kWidth;
        f.count = row.count;
        const std::string path = write("sparse" + std::to_string(n++), image(f));
        const std::uint64_t size = kx::kIndexHeaderSize + std::uint64_t(row.count) * kWidth;
        // Only the header was written; growing the file fills the rest with zero bytes. All keys
        // are then equal, which counts as sorted until one is patched.
        std::filesystem::resize_file(path, size);
        {
            // Opening with both in and out keeps the contents, where out alone would truncate the
            // file. The enclosing block closes the stream before the file is loaded.
            std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
            patch.seekp(static_cast<std::streamoff>(kx::kIndexHeaderSize +
                                                    std::uint64_t(row.badAt - 1) * kWidth));
            patch.put('\x01');
        }
        IndexFile file;
        ASSERT_EQ(IndexFile::load(path, file), row.status);
        if (row.status != IndexStatus::Ok) continue;
        EXPECT_EQ(file.keyCount(), row.count);
        EXPECT_EQ(file.listedCount(), kListed);
        std::string last(kWidth, '\0');
        // In this row the patched key is kListed - 1 itself, the last listed one. It is larger
        // only than a key that isn't listed, so the load succeeds and the patched byte shows up
        // here.
        if (row.badAt == kListed) last[0] = '\x01';
        EXPECT_EQ(file.key(kListed - 1), last);
        EXPECT_EQ(file.key(kListed), "");
    }
}

TEST(IndexFile, ParseChecksOnlyTheListedKeysToo) {
    Keys keys;
    for (std::uint32_t i = 0; i <= kx::kMaxListedKeys; ++i)
        keys.push_back(std::to_string(100000 + i));
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage(keys, built));
    std::string lastBad = built;
    lastBad.replace(lastBad.size() - 6, 6, "000000");  // the one key beyond the listed ones
    IndexFile file;
    ASSERT_EQ(IndexFile::parse(lastBad, file), IndexStatus::Ok);
    EXPECT_EQ(file.keyCount(), kx::kMaxListedKeys + 1);
    EXPECT_EQ(file.listedCount(), kx::kMaxListedKeys);
    std::string listedBad = built;
    // 18 bytes from the end is three keys back: the unlisted key, the last listed key, then this
    // one. It must be followed by a listed key, or the broken pair would go unnoticed.
    listedBad.replace(listedBad.size() - 18, 6, "999999");  // the last listed key but one
    EXPECT_EQ(IndexFile::parse(listedBad, file), IndexStatus::NotSorted);
}

// The reader behind kxindex: every key, in batches, with the order checked across batches.
TEST_F(IndexFileOnDisk, ReaderStreamsEveryKeyInBatches) {
    std::string built;
    ASSERT_TRUE(kx::buildIndexImage({"a", "b", "c", "d", "e", "f", "g"}, built));
    kx::IndexReader reader;
    const std::string path = write("seven.idx", built);
    ASSERT_EQ(reader.open(path), IndexStatus::Ok);
    EXPECT_EQ(reader.keyCount(), 7u);
    std::string all, batch;
    // Seven one-byte keys come as batches of 3, 3 and 1. Each call replaces batch, so the pieces
    // are gathered in all.
    while (reader.keysLeft() > 0) {
        ASSERT_EQ(reader.next(3, batch), IndexStatus::Ok);
        all += batch;
    }
    EXPECT_EQ(all, "abcdefg");
    // Reading past the end is Ok with an empty batch, so a loop has to stop on keysLeft() and not
    // on the status.
    EXPECT_EQ(reader.next(3, batch), IndexStatus::Ok);
    EXPECT_EQ(batch, "");

    // "d" after "f": each batch is sorted in itself, the fault is at the batch boundary.
    std::string swapped = built;
    // The stored keys become abcfedg. Opening doesn't notice, since the order is checked only by
    // next().
    std::swap(swapped[kx::kIndexHeaderSize + 3], swapped[kx::kIndexHeaderSize + 5]);
    ASSERT_EQ(reader.open(write("swapped.idx", swapped)), IndexStatus::Ok);
    ASSERT_EQ(reader.next(4, batch), IndexStatus::Ok);
    EXPECT_EQ(batch, "abcf");
    EXPECT_EQ(reader.next(4, batch), IndexStatus::NotSorted);
    EXPECT_EQ(batch, "");
    EXPECT_EQ(reader.next(4, batch), IndexStatus::NotSorted) << "a failure sticks";

    // A file cut after it was opened (beyond what the stream has buffered): the short read is
    // an error, not a short batch.
    Keys wide;
    // Gives 25 letters from 'A' to 'Y', four equal keys each, already in order; the image is
    // 100032 bytes.
    for (int i = 0; i < 100; ++i) wide.push_back(std::string(1000, static_cast<char>('A' + i / 4)));
    ASSERT_TRUE(kx::buildIndexImage(wide, built));
    const std::string widePath = write("wide.idx", built);
    // Opening again clears the failure that stuck to the reader above.
    ASSERT_EQ(reader.open(widePath), IndexStatus::Ok);
    std::filesystem::resize_file(widePath, built.size() / 2);
    // The cut leaves 50016 bytes, enough for 49 whole keys, yet none may pass as a shorter result.
    // Opening the cut file again fails at once, because its header still claims 100 keys.
    EXPECT_EQ(reader.next(100, batch), IndexStatus::SizeMismatch);
    EXPECT_EQ(reader.open(widePath), IndexStatus::SizeMismatch);
    EXPECT_EQ(reader.open((dir_ / "missing.idx").string()), IndexStatus::CannotOpen);
    // After a failed open, next() repeats that status instead of going on with the file opened
    // earlier.
    EXPECT_EQ(reader.next(1, batch), IndexStatus::CannotOpen);
}

}  // namespace
