#include "readcount.h"

#include <atomic>

namespace kxtest {
namespace {

std::atomic<std::uint64_t> bytesRead{0};
std::atomic<std::uint64_t> holdAt{UINT64_MAX};
HANDLE reachedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
HANDLE openEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);

void* realReadFile() {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ReadFile"));
}

BOOL WINAPI countedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                            LPOVERLAPPED overlapped) {
    std::uint64_t at = holdAt.load();
    // One read is held: the first to take the threshold.
    if (bytesRead >= at && holdAt.compare_exchange_strong(at, UINT64_MAX)) {
        SetEvent(reachedEvent);
        WaitForSingleObject(openEvent, 30000);
    }
    static const auto call = reinterpret_cast<decltype(&ReadFile)>(realReadFile());
    DWORD got = 0;
    const BOOL ok = call(file, buffer, size, read ? read : &got, overlapped);
    if (ok && !overlapped) bytesRead += read ? *read : got;
    return ok;
}

void store(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

ReadCounter::ReadCounter(HMODULE module) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    void* target = realReadFile();
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name && !slot_; ++entry) {
        for (auto** slot = reinterpret_cast<void**>(base + entry->FirstThunk); *slot; ++slot) {
            if (*slot != target) continue;
            slot_ = slot;
            original_ = *slot;
            store(slot, reinterpret_cast<void*>(&countedReadFile));
            break;
        }
    }
    reset();
}

ReadCounter::~ReadCounter() {
    open();
    if (slot_) store(slot_, original_);
}

std::uint64_t ReadCounter::bytes() const { return bytesRead.load(); }

void ReadCounter::reset() {
    bytesRead = 0;
    holdAt = UINT64_MAX;
    ResetEvent(reachedEvent);
    SetEvent(openEvent);
}

void ReadCounter::holdAfter(std::uint64_t threshold) {
    ResetEvent(reachedEvent);
    ResetEvent(openEvent);
    holdAt = threshold;
}

HANDLE ReadCounter::reached() const { return reachedEvent; }

void ReadCounter::open() { SetEvent(openEvent); }

}  // namespace kxtest
