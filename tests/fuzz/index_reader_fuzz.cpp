// The index reader over any bytes, walked through the index calls the file list uses; and
// images built from the input's lines read back as they were built.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "filerules.h"
#include "fuzzcheck.h"
#include "indexapi.h"
#include "indexfile.h"
#include "keytext.h"

namespace {

// Parses the same bytes twice, directly and through the open call, so `file` is the reference for
// what the handle calls return. Both must agree on acceptance; a refusal leaves the handle at 0
// and no keys.
void walkParsed(std::string_view bytes) {
    kx::IndexFile file;
    const kx::IndexStatus status = kx::IndexFile::parse(bytes, file);
    KXBTHANDLE handle = 0;
    int openStatus = -1;
    const int opened = kx::openIndexImage(bytes, handle, openStatus);
    FUZZ_CHECK(opened == openStatus);
    FUZZ_CHECK((opened == 0) == (status == kx::IndexStatus::Ok));
    if (status != kx::IndexStatus::Ok) {
        FUZZ_CHECK(handle == 0 && opened == static_cast<int>(status));
        FUZZ_CHECK(file.keyCount() == 0);
        return;
    }
    FUZZ_CHECK(handle > 0);
    FUZZ_CHECK(file.keyWidth() >= 1 && file.keyWidth() <= kx::kMaxKeyWidth);
    // No slack is accepted: 3 keys of width 10 need exactly 30 bytes after the header.
    FUZZ_CHECK(bytes.size() ==
               kx::kIndexHeaderSize + std::size_t(file.keyCount()) * file.keyWidth());

    std::string key, previous;
    std::int32_t ref = 0;
    int walkStatus = -1;
    std::uint32_t seen = 0;
    for (int result = KXBTFIRST(handle, key, ref, walkStatus); result == 0 && walkStatus == 0;
         result = KXBTNEXT(handle, key, ref, walkStatus)) {
        FUZZ_CHECK(key.size() == file.keyWidth());
        FUZZ_CHECK(key == file.key(seen));
        // Keys share one width, so comparing key.size() bytes stays inside both strings. Equal
        // neighbours are allowed; the first key has no predecessor.
        FUZZ_CHECK(seen == 0 || std::memcmp(previous.data(), key.data(), key.size()) <= 0);
        ++seen;
        // References count from 1 in walk order, hence the check after the increment.
        FUZZ_CHECK(ref == static_cast<std::int32_t>(seen));
        // The dump's line of the key is one line and reads back as the key without padding.
        const std::string line = kx::keyToLine(key);
        FUZZ_CHECK(!line.empty() && line.find_first_of("\r\n") == std::string::npos);
        const std::size_t kept = key.find_last_not_of(' ');
        // Only trailing blanks are lost: "AB  " reads back as "AB", and a key of blanks alone as
        // one space.
        FUZZ_CHECK(kx::lineToKey(line) ==
                   (kept == std::string::npos ? std::string(" ") : key.substr(0, kept + 1)));
        FUZZ_CHECK(seen <= file.listedCount());
        previous = key;
    }
    FUZZ_CHECK(seen == file.listedCount());
    FUZZ_CHECK(file.listedCount() == std::min(file.keyCount(), kx::kMaxListedKeys));
    // The final status tells a walk stopped by the listing limit from one that reached the last
    // key.
    FUZZ_CHECK(walkStatus == (seen < file.keyCount() ? kKxbtKeysNotRead : kKxbtEndOfKeys));
    FUZZ_CHECK(KXBTKEYNBR(handle) == static_cast<int>(file.keyCount()));
    KXBTCLOSE(handle);
    FUZZ_CHECK(handle == 0);
}

// Builds an image from at most 256 lines and parses it again. Empty input gives no keys and must
// still build and parse.
void roundTripLines(std::string_view bytes) {
    std::vector<std::string> keys;
    std::size_t from = 0;
    while (from < bytes.size() && keys.size() < 256) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) end = bytes.size();
        // Only the first 64 bytes of a line are kept; the rest is skipped, as `from` moves past
        // the newline. "A\nB\n" gives two keys, not a third empty one.
        keys.emplace_back(bytes.substr(from, std::min<std::size_t>(end - from, 64)));
        from = end + 1;
    }
    std::string image;
    FUZZ_CHECK(kx::buildIndexImage(keys, image));
    kx::IndexFile file;
    FUZZ_CHECK(kx::IndexFile::parse(image, file) == kx::IndexStatus::Ok);
    FUZZ_CHECK(file.keyCount() == keys.size());
    // Same keys once padding is removed, whatever order they came in.
    std::vector<std::string> trimmedIn, trimmedOut;
    for (const auto& k : keys) trimmedIn.push_back(kx::trimKey(k));
    for (std::uint32_t i = 0; i < file.listedCount(); ++i)
        trimmedOut.push_back(kx::trimKey(file.key(i)));
    // Sorting both lists ignores order but still catches a lost or doubled duplicate.
    std::sort(trimmedIn.begin(), trimmedIn.end());
    std::sort(trimmedOut.begin(), trimmedOut.end());
    FUZZ_CHECK(trimmedIn == trimmedOut);
}

}  // namespace

// The bytes serve both as an image and as lines, so input the reader refuses still exercises
// building.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so any read past the end is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    walkParsed(bytes);
    roundTripLines(bytes);
    return 0;
}
