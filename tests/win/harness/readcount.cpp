#include "readcount.h"

#include <atomic>

#include "importslots.h"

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

}  // namespace

ReadCounter::ReadCounter(HMODULE module) {
    void* target = realReadFile();
    forEachImportSlot(module, [&](void** slot) {
        if (*slot != target) return true;
        slot_ = slot;
        original_ = *slot;
        storeImportSlot(slot, reinterpret_cast<void*>(&countedReadFile));
        return false;
    });
    reset();
}

ReadCounter::~ReadCounter() {
    open();
    if (slot_) storeImportSlot(slot_, original_);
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
