// The ANSI names under which the entries of one folder search are listed. Touches no picker
// state, so it may run on any thread.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

// One entry as the wide search found it.
struct WideEntry {
    std::wstring name;
    std::wstring shortName;  // empty when the volume gave none
    DWORD attributes = 0;
};

// An entry under the ANSI names it is listed and opened by; a view into FoundEntries.
struct FoundEntry {
    std::string_view name;       // the listed name
    std::string_view shortName;  // its short name when the code page carries it, else empty
    DWORD attributes = 0;
};

// The entries of one search, kept compactly: a big folder's search is kept for the picker's
// visit (a filter change lists it again), so every name lives in one text buffer and each entry
// costs a small record beside its bytes.
class FoundEntries {
public:
    void add(std::string_view name, std::string_view shortName, DWORD attributes);
    // Frees what the growth left spare.
    void shrink();
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    FoundEntry operator[](std::size_t k) const;
    bool operator==(const FoundEntries& other) const;

    class Iterator {
    public:
        Iterator(const FoundEntries& entries, std::size_t k) : entries_(&entries), k_(k) {}
        FoundEntry operator*() const { return (*entries_)[k_]; }
        Iterator& operator++() {
            ++k_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return k_ != other.k_; }
        bool operator==(const Iterator& other) const { return k_ == other.k_; }

    private:
        const FoundEntries* entries_;
        std::size_t k_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, records_.size()); }

private:
    struct Record {
        std::uint32_t at;  // the name's first byte in text_; the short name follows it
        std::uint16_t nameLength;
        std::uint16_t shortLength;
        DWORD attributes;
    };
    std::string text_;
    std::vector<Record> records_;
};

// Names every entry of one search of folder (the folder's path with its trailing separator),
// in the order found: its own name when the code page carries it exactly and, joined to the
// folder, it opens that very entry; otherwise its short name on the same terms; otherwise the
// entry is left out (the narrow calls would give a "?" or a look-alike letter, which names no
// file or another one). No two entries get one name.
FoundEntries nameEntries(const std::string& folder, const std::vector<WideEntry>& found);

}  // namespace lists
