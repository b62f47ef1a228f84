// The names under which the entries of one folder search are listed and given to the host.
// Touches no picker state, so it may run on any thread.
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

// Under which name a host is given an entry.
enum class Given : std::uint8_t {
    name,       // its own name
    shortName,  // its short name (the code page cannot carry its own)
};

// An entry as one search found it; a view into FoundEntries.
struct FoundEntry {
    // Its own name, as the file system holds it; its short name when its own holds path
    // syntax (only the code-page host lists such an entry, by its short name).
    std::wstring_view name;
    std::wstring_view shortName;  // empty when the volume gave none
    DWORD attributes = 0;
    Given given = Given::name;
    // The name the host is given: the code-page host's form of it is exact.
    std::wstring_view givenName() const { return given == Given::shortName ? shortName : name; }
};

// The entries of one search, kept compactly: a big folder's search is kept for the picker's
// visit (a filter change lists it again), so every name lives in one UTF-16 buffer and each
// entry costs a small record beside its characters.
class FoundEntries {
public:
    void add(std::wstring_view name, std::wstring_view shortName, DWORD attributes, Given given);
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
        std::uint32_t at;  // the name's first unit in text_; the short name follows it
        std::uint16_t nameLength;
        std::uint8_t shortLength;
        Given given;
        DWORD attributes;
    };
    std::wstring text_;
    std::vector<Record> records_;
};

// Which entries of one search of folder (the folder's path with its trailing separator) are
// listed, in the order found, and under which name each is given. Every listed entry's name,
// joined to the folder, opens that very entry, and no two entries are given one name (on a
// volume that tells case apart, two names alike but for case could not be told apart by the
// platform's lookup).
// - For a host of UTF-16 texts: each entry under its own name, while the path fits MAX_PATH.
// - For a host of code-page bytes: its own name when the code page carries it exactly,
//   otherwise its short name on the same terms; otherwise the entry is left out (the narrow
//   calls would give a "?" or a look-alike letter, which names no file or another one).
// A name with path syntax in it (a volume of another kind hands those over) is left out.
FoundEntries nameEntries(const std::wstring& folder, const std::vector<WideEntry>& found,
                         bool wideHost);

}  // namespace lists
