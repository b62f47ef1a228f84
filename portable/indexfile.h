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
// keys its header announces.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

constexpr std::uint32_t kIndexVersion = 1;
constexpr std::uint32_t kIndexHeaderSize = 32;
constexpr std::uint32_t kMaxKeyWidth = 4096;
constexpr std::uint32_t kMaxIndexKeys = 1u << 24;
// Largest image a reader loads into memory.
constexpr std::uint64_t kMaxIndexBytes = 1ull << 30;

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
    TooLarge,  // consistent, but more bytes than kMaxIndexBytes
};
const char* indexStatusText(IndexStatus status);

class IndexFile {
public:
    // Validates the whole image; the bytes are copied.
    static IndexStatus parse(std::string_view bytes, IndexFile& out);
    // Reads and validates the header before it reads (or allocates for) the keys.
    static IndexStatus load(const std::string& path, IndexFile& out);

    std::uint32_t keyCount() const { return count_; }
    std::uint32_t keyWidth() const { return width_; }
    // Key i (0-based) as stored, padding included; empty view when i is out of range.
    std::string_view key(std::uint32_t i) const;

private:
    static IndexStatus adopt(std::string&& bytes, IndexFile& out);

    std::string bytes_;
    std::uint32_t count_ = 0;
    std::uint32_t width_ = 0;
};

// Builds an index image from keys (any order; sorted and padded here). Keys longer than the
// widest allowed width, more than kMaxIndexKeys keys, or an image above kMaxIndexBytes give an
// empty result and false.
bool buildIndexImage(std::vector<std::string> keys, std::string& image);

}  // namespace kx
