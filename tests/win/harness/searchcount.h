// Counts the folder searches a module starts: its import table's entries for the platform's
// FindFirstFile calls are pointed at counting wrappers while a counter lives, and restored after.
// Searches from any thread count, so a search moved onto a worker is still seen.
#pragma once
#include <windows.h>

#include <vector>

namespace kxtest {

class SearchCounter {
public:
    // Counts the searches module starts (the test program itself for the linked library, or
    // the loaded DLL): each FindFirstFile call and each bulk read of a folder from its start. patched() is false when the module imports none of the calls.
    explicit SearchCounter(HMODULE module);
    ~SearchCounter();
    SearchCounter(const SearchCounter&) = delete;
    SearchCounter& operator=(const SearchCounter&) = delete;

    bool patched() const { return !slots_.empty(); }
    // Searches started since the counter was made or last reset.
    long count() const;
    // Of those, the bulk reads.
    long bulk() const;
    void reset();

private:
    struct Slot {
        void** address;
        void* original;
    };
    std::vector<Slot> slots_;
};

}  // namespace kxtest
