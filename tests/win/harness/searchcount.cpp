#include "searchcount.h"

#include <atomic>
#include <cstring>

#include "importslots.h"

namespace kxtest {
namespace {

std::atomic<long> searches{0};
std::atomic<long> bulkReads{0};

HMODULE kernel32() { return GetModuleHandleA("kernel32.dll"); }

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel32(), name)));
}

HANDLE WINAPI countedFindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    ++searches;
    // Fetched with GetProcAddress because a plain call could go through this module's own patched
    // slot and come back here without end. The count goes up first, so failed searches count too.
    static const auto call = real<decltype(&FindFirstFileA)>("FindFirstFileA");
    return call(pattern, data);
}

HANDLE WINAPI countedFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    ++searches;
    static const auto call = real<decltype(&FindFirstFileW)>("FindFirstFileW");
    return call(pattern, data);
}

HANDLE WINAPI countedFindFirstFileExA(LPCSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                      FINDEX_SEARCH_OPS op, LPVOID filter, DWORD flags) {
    ++searches;
    static const auto call = real<decltype(&FindFirstFileExA)>("FindFirstFileExA");
    return call(pattern, level, data, op, filter, flags);
}

HANDLE WINAPI countedFindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                      FINDEX_SEARCH_OPS op, LPVOID filter, DWORD flags) {
    ++searches;
    static const auto call = real<decltype(&FindFirstFileExW)>("FindFirstFileExW");
    return call(pattern, level, data, op, filter, flags);
}

// A bulk read of a folder's entries starts with the restart class: one search.
BOOL WINAPI countedGetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                                LPVOID buffer, DWORD size) {
    if (kind == FileIdBothDirectoryRestartInfo || kind == FileFullDirectoryRestartInfo) {
        ++searches;
        ++bulkReads;
    }
    static const auto call =
        real<decltype(&GetFileInformationByHandleEx)>("GetFileInformationByHandleEx");
    return call(file, kind, buffer, size);
}

struct Hook {
    const char* name;
    void* wrapper;
};
const Hook kHooks[] = {
    {"FindFirstFileA", reinterpret_cast<void*>(&countedFindFirstFileA)},
    {"FindFirstFileW", reinterpret_cast<void*>(&countedFindFirstFileW)},
    {"FindFirstFileExA", reinterpret_cast<void*>(&countedFindFirstFileExA)},
    {"FindFirstFileExW", reinterpret_cast<void*>(&countedFindFirstFileExW)},
    {"GetFileInformationByHandleEx", reinterpret_cast<void*>(&countedGetFileInformationByHandleEx)},
};

// The wrapper for an import slot that holds one of the search calls, or null.
void* wrapperFor(void* target) {
    for (const Hook& hook : kHooks) {
        // Slots hold addresses the loader filled in, so the match is by address and not by import
        // name.
        void* address = reinterpret_cast<void*>(GetProcAddress(kernel32(), hook.name));
        if (address && address == target) return hook.wrapper;
    }
    return nullptr;
}

}  // namespace

SearchCounter::SearchCounter(HMODULE module) {
    forEachImportSlot(module, [&](void** slot) {
        if (void* wrapper = wrapperFor(*slot)) {
            slots_.push_back({slot, *slot});
            storeImportSlot(slot, wrapper);
        }
        return true;
    });
    reset();
}

SearchCounter::~SearchCounter() {
    for (const Slot& slot : slots_) storeImportSlot(slot.address, slot.original);
}

long SearchCounter::count() const { return searches.load(); }

long SearchCounter::bulk() const { return bulkReads.load(); }

void SearchCounter::reset() {
    searches = 0;
    bulkReads = 0;
}

}  // namespace kxtest
