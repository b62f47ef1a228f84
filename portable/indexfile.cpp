#include "indexfile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "bytereader.h"

namespace kx {
namespace {

constexpr char kMagic[8] = {'K', 'X', 'I', 'N', 'D', 'E', 'X', '\0'};

struct Header {
    std::uint32_t count = 0;
    std::uint32_t width = 0;
    std::uint64_t totalSize = 0;  // header plus every key
};

IndexStatus checkHeader(const std::uint8_t* data, std::size_t size, Header& header) {
    const ByteReader bytes(data, size);
    if (bytes.has(0, sizeof kMagic) && !bytes.matches(0, kMagic, sizeof kMagic)) {
        return IndexStatus::BadMagic;
    }
    if (!bytes.has(0, kIndexHeaderSize)) return IndexStatus::TooShort;
    std::uint32_t version = 0, headerSize = 0, flags = 0, reserved = 0;
    bytes.u32le(8, version);
    bytes.u32le(12, headerSize);
    bytes.u32le(16, header.count);
    bytes.u32le(20, header.width);
    bytes.u32le(24, flags);
    bytes.u32le(28, reserved);
    if (version != kIndexVersion) return IndexStatus::BadVersion;
    if (headerSize != kIndexHeaderSize) return IndexStatus::BadHeaderSize;
    if (header.width == 0 || header.width > kMaxKeyWidth) return IndexStatus::BadKeyWidth;
    if (header.count > kMaxIndexKeys) return IndexStatus::BadKeyCount;
    if (flags != 0 || reserved != 0) return IndexStatus::BadFlags;
    header.totalSize = kIndexHeaderSize + std::uint64_t(header.count) * header.width;
    return IndexStatus::Ok;
}

bool keysSorted(std::string_view keys, std::uint32_t width) {
    for (std::size_t at = width; at < keys.size(); at += width) {
        // memcmp compares unsigned bytes, the order the keys are kept in.
        if (std::memcmp(keys.data() + at - width, keys.data() + at, width) > 0) return false;
    }
    return true;
}

}  // namespace

const char* indexStatusText(IndexStatus status) {
    switch (status) {
        case IndexStatus::Ok:
            return "valid index file";
        case IndexStatus::CannotOpen:
            return "cannot open the file";
        case IndexStatus::TooShort:
            return "file too short for the index header";
        case IndexStatus::BadMagic:
            return "not an index file (wrong magic)";
        case IndexStatus::BadVersion:
            return "unsupported index version";
        case IndexStatus::BadHeaderSize:
            return "wrong header size";
        case IndexStatus::BadKeyWidth:
            return "key width out of range";
        case IndexStatus::BadKeyCount:
            return "key count out of range";
        case IndexStatus::SizeMismatch:
            return "file size does not match the key count";
        case IndexStatus::NotSorted:
            return "keys are not in ascending order";
        case IndexStatus::BadFlags:
            return "unknown flags or reserved field set";
        case IndexStatus::TooLarge:
            return "index too large to load";
    }
    return "unknown status";
}

IndexStatus IndexFile::adopt(std::string&& bytes, IndexFile& out) {
    Header header;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (const IndexStatus status = checkHeader(data, bytes.size(), header);
        status != IndexStatus::Ok) {
        return status;
    }
    if (header.totalSize != bytes.size()) return IndexStatus::SizeMismatch;
    if (!keysSorted(std::string_view(bytes).substr(kIndexHeaderSize), header.width)) {
        return IndexStatus::NotSorted;
    }
    out.bytes_ = std::move(bytes);
    out.count_ = header.count;
    out.width_ = header.width;
    return IndexStatus::Ok;
}

IndexStatus IndexFile::parse(std::string_view bytes, IndexFile& out) {
    // Check the header on the caller's bytes first, so a hostile image costs no copy.
    Header header;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (const IndexStatus status = checkHeader(data, bytes.size(), header);
        status != IndexStatus::Ok) {
        return status;
    }
    if (header.totalSize != bytes.size()) return IndexStatus::SizeMismatch;
    return adopt(std::string(bytes), out);
}

IndexStatus IndexFile::load(const std::string& path, IndexFile& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return IndexStatus::CannotOpen;
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    file.seekg(0, std::ios::beg);
    if (end < 0 || !file) return IndexStatus::CannotOpen;
    const auto fileSize = static_cast<std::uint64_t>(end);

    std::uint8_t head[kIndexHeaderSize] = {};
    const auto headSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, sizeof head));
    if (!file.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(headSize))) {
        return IndexStatus::CannotOpen;
    }
    Header header;
    if (const IndexStatus status = checkHeader(head, headSize, header); status != IndexStatus::Ok) {
        return status;
    }
    if (header.totalSize != fileSize) return IndexStatus::SizeMismatch;
    if (header.totalSize > kMaxIndexBytes) return IndexStatus::TooLarge;

    std::string bytes(static_cast<std::size_t>(header.totalSize), '\0');
    std::memcpy(bytes.data(), head, sizeof head);
    const auto rest = static_cast<std::streamsize>(header.totalSize - sizeof head);
    if (rest > 0 && !file.read(bytes.data() + sizeof head, rest)) return IndexStatus::SizeMismatch;
    return adopt(std::move(bytes), out);
}

std::string_view IndexFile::key(std::uint32_t i) const {
    if (i >= count_) return {};
    return std::string_view(bytes_).substr(kIndexHeaderSize + std::size_t(i) * width_, width_);
}

namespace {

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool buildIndexImage(std::vector<std::string> keys, std::string& image) {
    image.clear();
    if (keys.size() > kMaxIndexKeys) return false;
    std::size_t width = 1;
    for (const std::string& key : keys) width = std::max(width, key.size());
    if (width > kMaxKeyWidth) return false;
    if (kIndexHeaderSize + std::uint64_t(keys.size()) * width > kMaxIndexBytes) return false;
    for (std::string& key : keys) key.resize(width, ' ');
    // Padded keys are what the reader compares, so they are what gets sorted.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    image.reserve(kIndexHeaderSize + keys.size() * width);
    image.append(kMagic, sizeof kMagic);
    putU32(image, kIndexVersion);
    putU32(image, kIndexHeaderSize);
    putU32(image, static_cast<std::uint32_t>(keys.size()));
    putU32(image, static_cast<std::uint32_t>(width));
    putU32(image, 0);
    putU32(image, 0);
    for (const std::string& key : keys) image += key;
    return true;
}

}  // namespace kx
