// Bounds-checked reads of little- and big-endian integers from a byte range. Every read
// reports whether the bytes were there; nothing reads past the end.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    std::size_t size() const { return size_; }
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    bool u8(std::size_t offset, std::uint32_t& out) const { return read(offset, 1, false, out); }
    bool u16le(std::size_t offset, std::uint32_t& out) const { return read(offset, 2, false, out); }
    bool u16be(std::size_t offset, std::uint32_t& out) const { return read(offset, 2, true, out); }
    bool u32le(std::size_t offset, std::uint32_t& out) const { return read(offset, 4, false, out); }
    bool u32be(std::size_t offset, std::uint32_t& out) const { return read(offset, 4, true, out); }
    bool u16(std::size_t offset, bool bigEndian, std::uint32_t& out) const {
        return read(offset, 2, bigEndian, out);
    }
    bool u32(std::size_t offset, bool bigEndian, std::uint32_t& out) const {
        return read(offset, 4, bigEndian, out);
    }
    // True when the bytes at offset equal the count bytes of expected.
    bool matches(std::size_t offset, const void* expected, std::size_t count) const;

private:
    bool read(std::size_t offset, std::size_t count, bool bigEndian, std::uint32_t& out) const {
        if (!has(offset, count)) return false;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t b = data_[offset + (bigEndian ? i : count - 1 - i)];
            v = (v << 8) | b;
        }
        out = v;
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace kx
