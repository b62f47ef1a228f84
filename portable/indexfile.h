// Index files: a small versioned format of sorted, fixed-width, space-padded keys.
//
// Layout (all integers little-endian):
//   offset 0   8 bytes  magic "KXINDEX\0"
//   offset 8   u32      version (1)
//   offset 12  u32      header size (32)
//   offset 16  u32      key count
//   offset 20  u32      key width in bytes (1 .. kMaxKeyWidth)
//   offset 24  u32      flags (0)
//   offset 28  u32      reserved (0)
//   offset 32  count * width bytes of keys, ascending by unsigned bytes, each padded with
//              spaces to the key width.
// A reader accepts a file only when every field checks out and the file holds exactly the
// keys its header announces. It reads no more keys than a list shows (kMaxListedKeys), so a
// big file costs what a list of that many keys costs; the keys it reads must be in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

constexpr std::uint32_t kIndexVersion = 1;
constexpr std::uint32_t kIndexHeaderSize = 32;
constexpr std::uint32_t kMaxKeyWidth = 4096;
constexpr std::uint32_t kMaxIndexKeys = 1u << 24;
// Largest image buildIndexImage makes in memory.
constexpr std::uint64_t kMaxIndexBytes = 1ull << 30;
// Keys read from the front of an index: the most a list box is filled with.
constexpr std::uint32_t kMaxListedKeys = 32767;

enum class IndexStatus {
    Ok = 0,
    CannotOpen,
    TooShort,
    BadMagic,
    BadVersion,
    BadHeaderSize,
    BadKeyWidth,
    BadKeyCount,
    SizeMismatch,
    NotSorted,
    BadFlags,  // flags or reserved field not 0
    TooLarge,  // consistent, but no memory for the keys to be read
};
const char* indexStatusText(IndexStatus status);

// Reads the keys of an index file front to back in batches, checking each against the one
// before it; memory is one batch. Used for the listed keys and by tools that check every key.
class IndexReader {
public:
    // Reads the header and checks it against the file's size; no key is read yet.
    IndexStatus open(const std::string& path);
    std::uint32_t keyCount() const { return count_; }
    std::uint32_t keyWidth() const { return width_; }
    std::uint32_t keysLeft() const { return count_ - read_; }
    // Replaces keys with the next min(count, keysLeft()) keys as stored (count * width bytes)
    // and checks that they continue the ascending order. After a failure keys is empty and
    // every later call fails the same way.
    IndexStatus next(std::uint32_t count, std::string& keys);

private:
    std::ifstream file_;
    IndexStatus failed_ = IndexStatus::CannotOpen;  // until open succeeds
    std::uint32_t count_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t read_ = 0;
    std::string last_;  // the last key read, for the order check across batches
};

// The front of an index: its header and its first listedCount() keys, read and checked.
class IndexFile {
public:
    // Checks the header against the image's size; copies and checks the listed keys.
    static IndexStatus parse(std::string_view bytes, IndexFile& out);
    // The same for a file: reads the header, then only the listed keys.
    static IndexStatus load(const std::string& path, IndexFile& out);

    // Keys the index holds, as its header says (and its size confirms).
    std::uint32_t keyCount() const { return count_; }
    std::uint32_t keyWidth() const { return width_; }
    // Keys held: min(keyCount(), kMaxListedKeys).
    std::uint32_t listedCount() const { return listed_; }
    // Listed key i (0-based) as stored, padding included; empty view when i is out of range.
    std::string_view key(std::uint32_t i) const;

private:
    std::string keys_;
    std::uint32_t count_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t listed_ = 0;
};

// Builds an index image from keys (any order; sorted and padded here). Keys longer than the
// widest allowed width, more than kMaxIndexKeys keys, or an image above kMaxIndexBytes give an
// empty result and false.
bool buildIndexImage(std::vector<std::string> keys, std::string& image);

}  // namespace kx
