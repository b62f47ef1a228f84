#include "indexapi.h"

#include <array>
#include <memory>

#include "indexfile.h"

namespace {

struct OpenIndex {
    kx::IndexFile file;
    std::uint32_t next = 0;  // 0-based position of the key KXBTNEXT delivers
};

// The general library's table of open indexes; handle h is slot h - 1.
std::array<std::unique_ptr<OpenIndex>, kKxbtMaxOpen>& openIndexes() {
    static std::array<std::unique_ptr<OpenIndex>, kKxbtMaxOpen> table;
    return table;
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

int deliver(OpenIndex* index, std::string& key, std::int32_t& ref, int& status) {
    if (!index) return fail(kKxbtBadHandle, status);
    if (index->next >= index->file.listedCount()) {
        return fail(index->next < index->file.keyCount() ? kKxbtKeysNotRead : kKxbtEndOfKeys,
                    status);
    }
    key.assign(index->file.key(index->next));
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
    const kx::IndexStatus loaded = kx::IndexFile::load(std::string(path), index->file);
    if (loaded != kx::IndexStatus::Ok) return fail(static_cast<int>(loaded), status);
    return registerIndex(std::move(index), handle, status);
}

int KXBTKEYNBR(KXBTHANDLE handle) {
    const OpenIndex* index = find(handle);
    return index ? static_cast<int>(index->file.keyCount()) : 0;
}

int KXBTFIRST(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status) {
    OpenIndex* index = find(handle);
    if (index) index->next = 0;
    return deliver(index, key, ref, status);
}

int KXBTNEXT(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status) {
    return deliver(find(handle), key, ref, status);
}

void KXBTCLOSE(KXBTHANDLE& handle) {
    if (find(handle)) openIndexes()[static_cast<std::size_t>(handle - 1)].reset();
    handle = 0;
}
