// Counts the bytes a module reads from files: its import table's entry for ReadFile is pointed
// at a counting wrapper while a counter lives, and restored after. A gate can hold the first read
// made once a number of bytes has been read, as a slow disk holds it, until it is opened.
#pragma once
#include <windows.h>

#include <cstdint>

namespace kxtest {

class ReadCounter {
public:
    // module: the test program itself for the linked library, or the loaded DLL.
    explicit ReadCounter(HMODULE module);
    ~ReadCounter();
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    bool patched() const { return slot_ != nullptr; }
    // Bytes read through ReadFile since the counter was made or last reset, on any thread.
    std::uint64_t bytes() const;
    void reset();
    // Holds the first read that starts once at least threshold bytes have been read, until
    // open(); reached() is signalled as it is held.
    void holdAfter(std::uint64_t threshold);
    HANDLE reached() const;
    void open();

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

}  // namespace kxtest
