#include "indexapi.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "indexfile.h"

namespace {

// Keys read from a file at a time: what the reader holds beside the caller's copies.
constexpr std::uint32_t kBatchKeys = 64;

// An open index: an image parsed in memory, or a file whose keys are read a batch at a time
// while they are walked, so the reader never holds a second copy of the listed keys.
struct OpenIndex {
    kx::IndexFile file;  // an image
    bool streamed = false;
    std::string path;
    kx::IndexReader reader;
    std::string batch;
    std::uint32_t batchFirst = 0;  // position of the batch's first key
    std::uint32_t batchCount = 0;
    std::uint32_t count = 0, listed = 0, width = 0;
    std::uint32_t next = 0;  // 0-based position of the key KXBTNEXT delivers
};

// The general library's table of open indexes; handle h is slot h - 1. Lists on several threads
// share it, so every call holds the table's lock from its first look at the table to its last
// (two walks of one handle then take turns key by key).
std::array<std::unique_ptr<OpenIndex>, kKxbtMaxOpen>& openIndexes() {
    static std::array<std::unique_ptr<OpenIndex>, kKxbtMaxOpen> table;
    return table;
}

std::mutex& tableLock() {
    static std::mutex lock;
    return lock;
}

OpenIndex* find(KXBTHANDLE handle) {
    if (handle < 1 || handle > kKxbtMaxOpen) return nullptr;
    return openIndexes()[static_cast<std::size_t>(handle - 1)].get();
}

int fail(int code, int& status) {
    status = code;
    return code;
}

int registerIndex(std::unique_ptr<OpenIndex> index, KXBTHANDLE& handle, int& status) {
    const std::lock_guard<std::mutex> hold(tableLock());
    auto& table = openIndexes();
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        if (!table[slot]) {
            table[slot] = std::move(index);
            handle = static_cast<KXBTHANDLE>(slot + 1);
            status = 0;
            return 0;
        }
    }
    return fail(kKxbtNoFreeHandle, status);
}

// Makes the key at index->next available from a file, reading on from the reader (or from the
// start again after a KXBTFIRST). A key that breaks the order, or a file that changed, stops
// the walk with the reader's status.
int fetch(OpenIndex* index, int& status) {
    const std::uint32_t at = index->next;
    if (at >= index->batchFirst && at < index->batchFirst + index->batchCount) return 0;
    const std::uint32_t read = index->count - index->reader.keysLeft();
    if (at < read) {
        if (const auto opened = index->reader.open(index->path); opened != kx::IndexStatus::Ok)
            return fail(static_cast<int>(opened), status);
        index->batchFirst = index->batchCount = 0;
    }
    while (true) {
        const std::uint32_t first = index->count - index->reader.keysLeft();
        const kx::IndexStatus got =
            index->reader.next(std::min(kBatchKeys, index->listed - first), index->batch);
        if (got != kx::IndexStatus::Ok) return fail(static_cast<int>(got), status);
        index->batchFirst = first;
        index->batchCount = std::uint32_t(index->batch.size() / index->width);
        if (index->batchCount == 0) return fail(kKxbtEndOfKeys, status);
        if (at < first + index->batchCount) return 0;
    }
}

int deliver(OpenIndex* index, std::string& key, std::int32_t& ref, int& status) {
    if (!index) return fail(kKxbtBadHandle, status);
    const std::uint32_t listed = index->streamed ? index->listed : index->file.listedCount();
    const std::uint32_t count = index->streamed ? index->count : index->file.keyCount();
    if (index->next >= listed) {
        return fail(index->next < count ? kKxbtKeysNotRead : kKxbtEndOfKeys, status);
    }
    if (index->streamed) {
        if (const int failed = fetch(index, status)) return failed;
        key.assign(index->batch, std::size_t(index->next - index->batchFirst) * index->width,
                   index->width);
    } else {
        key.assign(index->file.key(index->next));
    }
    ++index->next;
    ref = static_cast<std::int32_t>(index->next);
    status = 0;
    return 0;
}

}  // namespace

namespace kx {

int openIndexImage(std::string_view bytes, KXBTHANDLE& handle, int& status) {
    handle = 0;
    auto index = std::make_unique<OpenIndex>();
    const IndexStatus parsed = IndexFile::parse(bytes, index->file);
    if (parsed != IndexStatus::Ok) return fail(static_cast<int>(parsed), status);
    return registerIndex(std::move(index), handle, status);
}

}  // namespace kx

int KXBTOPEN(std::string_view path, int /*mode: every index opens for reading keys*/,
             KXBTHANDLE& handle, int& status) {
    handle = 0;
    auto index = std::make_unique<OpenIndex>();
    index->streamed = true;
    index->path = std::string(path);
    // The header and the file's size are checked here; the keys as they are walked.
    const kx::IndexStatus opened = index->reader.open(index->path);
    if (opened != kx::IndexStatus::Ok) return fail(static_cast<int>(opened), status);
    index->count = index->reader.keyCount();
    index->width = index->reader.keyWidth();
    index->listed = std::min(index->count, kx::kMaxListedKeys);
    return registerIndex(std::move(index), handle, status);
}

int KXBTKEYNBR(KXBTHANDLE handle) {
    const std::lock_guard<std::mutex> hold(tableLock());
    const OpenIndex* index = find(handle);
    if (!index) return 0;
    return static_cast<int>(index->streamed ? index->count : index->file.keyCount());
}

int KXBTFIRST(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status) {
    const std::lock_guard<std::mutex> hold(tableLock());
    OpenIndex* index = find(handle);
    if (index) index->next = 0;
    return deliver(index, key, ref, status);
}

int KXBTNEXT(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status) {
    const std::lock_guard<std::mutex> hold(tableLock());
    return deliver(find(handle), key, ref, status);
}

void KXBTCLOSE(KXBTHANDLE& handle) {
    std::unique_ptr<OpenIndex> closed;
    {
        const std::lock_guard<std::mutex> hold(tableLock());
        if (find(handle)) closed = std::move(openIndexes()[static_cast<std::size_t>(handle - 1)]);
    }
    handle = 0;
}
