/*
 * Reads, checks and builds index images: a header followed by fixed-width keys in ascending byte
 * order. An image in memory and a file on disk pass through the same header check and the same
 * order check. A file goes through IndexReader, which must be opened first and then hands out keys
 * in batches, carrying the last key and the first failure from one call to the next. IndexFile
 * holds just the front of an index, and the builder writes the header fields in the order in which
 * the check reads them.
 */
#include "indexfile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>

#include "bytereader.h"

namespace kx {
namespace {

// The closing zero belongs to the magic, so sizeof gives the full 8 bytes that are written and
// compared.
constexpr char kMagic[8] = {'K', 'X', 'I', 'N', 'D', 'E', 'X', '\0'};

struct Header {
    std::uint32_t count = 0;
    std::uint32_t width = 0;
    std::uint64_t totalSize = 0;  // header plus every key
};

IndexStatus checkHeader(const std::uint8_t* data, std::size_t size, Header& header) {
    const ByteReader bytes(data, size);
    // The magic is tested as soon as 8 bytes exist, so a short file of another kind reports
    // BadMagic. One under 8 bytes, or with the right magic but under 32 bytes, reports TooShort.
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
    // With both factors bounded above, the largest total is 2^24 * 4096 + 32 bytes, which does not
    // fit 32 bits, hence the widened product. Three keys of width 5 give 32 + 15 = 47.
    header.totalSize = kIndexHeaderSize + std::uint64_t(header.count) * header.width;
    return IndexStatus::Ok;
}

// True when keys (whole keys of width bytes) ascend, starting from previous (empty for none).
bool keysSorted(std::string_view previous, std::string_view keys, std::uint32_t width) {
    // memcmp compares unsigned bytes, the order the keys are kept in.
    if (!previous.empty() && !keys.empty() &&
        std::memcmp(previous.data(), keys.data(), width) > 0) {
        return false;
    }
    // Compares each key with the one before it; equal neighbours pass. With width 2 and "AABBAB",
    // AA against BB passes at 2, then BB against AB fails at 4.
    for (std::size_t at = width; at < keys.size(); at += width) {
        if (std::memcmp(keys.data() + at - width, keys.data() + at, width) > 0) return false;
    }
    return true;
}

std::uint32_t listedOf(std::uint32_t count) { return std::min(count, kMaxListedKeys); }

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
            return "not enough memory for the keys";
    }
    return "unknown status";
}

// Starting from a fresh object drops an earlier file, its read count and its last key, and sets
// failed_ back to CannotOpen, so next() refuses to read after an open that failed.
IndexStatus IndexReader::open(const std::string& path) {
    *this = IndexReader();
    file_.open(path, std::ios::binary);
    if (!file_) return IndexStatus::CannotOpen;
    file_.seekg(0, std::ios::end);
    const std::streamoff end = file_.tellg();
    file_.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which the cast below would turn into a huge size.
    if (end < 0 || !file_) return IndexStatus::CannotOpen;
    const auto fileSize = static_cast<std::uint64_t>(end);

    std::uint8_t head[kIndexHeaderSize] = {};
    // A file shorter than the header is read for what it has, so checkHeader can name the reason
    // instead of the read failing here.
    const auto headSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, sizeof head));
    if (!file_.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(headSize))) {
        return IndexStatus::CannotOpen;
    }
    Header header;
    if (const IndexStatus status = checkHeader(head, headSize, header); status != IndexStatus::Ok) {
        return status;
    }
    if (header.totalSize != fileSize) return IndexStatus::SizeMismatch;
    count_ = header.count;
    width_ = header.width;
    // From here on next() delivers keys; the file position stands just after the header, at the
    // first key.
    failed_ = IndexStatus::Ok;
    return IndexStatus::Ok;
}

IndexStatus IndexReader::next(std::uint32_t count, std::string& keys) {
    keys.clear();
    if (failed_ != IndexStatus::Ok) return failed_;
    // Asking for more than is left yields what is left. Once nothing is left the result is Ok with
    // empty keys, so a caller must watch keysLeft() to know when to stop.
    const std::uint32_t taken = std::min(count, keysLeft());
    // In 64 bits: a 32-bit size_t cannot hold every batch a header allows.
    const std::uint64_t wanted = std::uint64_t(taken) * width_;
    try {
        // Tested before resize, which would throw length_error for such a size, and the handler
        // below does not catch that.
        if (wanted > keys.max_size()) throw std::bad_alloc();
        keys.resize(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        failed_ = IndexStatus::TooLarge;
        return failed_;
    }
    const auto bytes = static_cast<std::size_t>(wanted);
    // The size was checked at open; a short read means the file changed since.
    if (bytes > 0 && !file_.read(keys.data(), static_cast<std::streamsize>(bytes))) {
        failed_ = IndexStatus::SizeMismatch;
    } else if (!keysSorted(last_, keys, width_)) {
        failed_ = IndexStatus::NotSorted;
    }
    if (failed_ != IndexStatus::Ok) {
        keys.clear();
        return failed_;
    }
    // Keeps the batch's final key so that the next call can compare across the seam: with width 4
    // and 3 keys, bytes 8 to 11. An empty batch must leave the earlier key alone, since bytes -
    // width_ would wrap below 0.
    if (taken > 0) last_.assign(keys, bytes - width_, width_);
    read_ += taken;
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
    const std::uint32_t listed = listedOf(header.count);
    // The exact size match above means these bytes exist, so substr cannot cut a key short.
    const std::string_view keys =
        bytes.substr(kIndexHeaderSize, std::size_t(listed) * header.width);
    if (!keysSorted({}, keys, header.width)) return IndexStatus::NotSorted;
    // out is written after the last check, so a failed parse leaves the caller's object as it was.
    out.keys_.assign(keys);
    out.count_ = header.count;
    out.width_ = header.width;
    out.listed_ = listed;
    return IndexStatus::Ok;
}

IndexStatus IndexFile::load(const std::string& path, IndexFile& out) {
    IndexReader reader;
    if (const IndexStatus status = reader.open(path); status != IndexStatus::Ok) return status;
    std::string keys;
    const std::uint32_t listed = listedOf(reader.keyCount());
    if (const IndexStatus status = reader.next(listed, keys); status != IndexStatus::Ok) {
        return status;
    }
    // Nothing in out changes before this point, so a failed load keeps its earlier content.
    out.keys_ = std::move(keys);
    out.count_ = reader.keyCount();
    out.width_ = reader.keyWidth();
    out.listed_ = listed;
    return IndexStatus::Ok;
}

std::string_view IndexFile::key(std::uint32_t i) const {
    if (i >= listed_) return {};
    // The view points into keys_, so it must not outlive this object or a later parse or load into
    // it. With width 4, key 2 starts at byte 8.
    return std::string_view(keys_).substr(std::size_t(i) * width_, width_);
}

namespace {

void putU32(std::string& out, std::uint32_t v) {
    // Low byte first, whatever the machine's own order: 0x120 is written as 20 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool buildIndexImage(std::vector<std::string> keys, std::string& image) {
    image.clear();
    if (keys.size() > kMaxIndexKeys) return false;
    // Starting at 1 keeps the width acceptable to checkHeader when there are no keys or all are
    // empty.
    std::size_t width = 1;
    for (const std::string& key : keys) width = std::max(width, key.size());
    if (width > kMaxKeyWidth) return false;
    if (kIndexHeaderSize + std::uint64_t(keys.size()) * width > kMaxIndexBytes) return false;
    for (std::string& key : keys) key.resize(width, ' ');
    // Padded keys are what the reader compares, so they are what gets sorted.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        // Every key has been padded to the same size, so the length of a bounds the read of b too.
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    image.reserve(kIndexHeaderSize + keys.size() * width);
    image.append(kMagic, sizeof kMagic);
    putU32(image, kIndexVersion);
    putU32(image, kIndexHeaderSize);
    putU32(image, static_cast<std::uint32_t>(keys.size()));
    putU32(image, static_cast<std::uint32_t>(width));
    // Flags and reserved field; checkHeader refuses anything but 0 in either.
    putU32(image, 0);
    putU32(image, 0);
    for (const std::string& key : keys) image += key;
    return true;
}

}  // namespace kx
