// The names under which the entries of one folder search are listed and given to the host.
// Touches no picker state, so it may run on any thread.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

// The entries as a search hands them over, before they are named: every name in one buffer, so
// the read of a big folder makes no allocation per entry.
class SearchEntries {
public:
    void reserve(std::size_t entries, std::size_t units);
    void add(std::wstring_view name, std::wstring_view shortName, DWORD attributes);
    std::size_t size() const { return records_.size(); }
    std::wstring_view name(std::size_t k) const {
        return std::wstring_view(text_).substr(records_[k].at, records_[k].nameLength);
    }
    // Empty when the volume gave none.
    std::wstring_view shortName(std::size_t k) const {
        const Record& record = records_[k];
        return std::wstring_view(text_).substr(record.at + record.nameLength, record.shortLength);
    }
    DWORD attributes(std::size_t k) const { return records_[k].attributes; }

private:
    struct Record {
        std::uint32_t at;  // the name's first unit; the short name follows it
        std::uint32_t nameLength;
        std::uint32_t shortLength;
        DWORD attributes;
    };
    std::wstring text_;
    std::vector<Record> records_;
};

// Under which name a host is given an entry.
enum class Given : std::uint8_t {
    name,       // its own name
    shortName,  // its short name (the code page cannot carry its own)
};

// The longest name a Windows volume holds, and the longest short name.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestShortName = 12;

// An entry as one search found it, read out of FoundEntries: it holds its names' units itself,
// so it may be copied and kept.
class FoundEntry {
public:
    // Its own name, as the file system holds it; its short name when its own holds path
    // syntax (only the code-page host lists such an entry, by its short name).
    std::wstring_view name() const { return {units_, nameLength_}; }
    // Empty when the volume gave none, or none the host could use.
    std::wstring_view shortName() const { return {units_ + nameLength_, shortLength_}; }
    DWORD attributes = 0;
    Given given = Given::name;
    // The name the host is given: the code-page host's form of it is exact.
    std::wstring_view givenName() const { return given == Given::shortName ? shortName() : name(); }

private:
    friend class FoundEntries;
    wchar_t units_[kLongestName + kLongestShortName];
    std::size_t nameLength_ = 0;
    std::size_t shortLength_ = 0;
};

// The entries of one search, kept compactly: a big folder's search is kept for the picker's
// visit (a filter change lists it again), so every name lives in one buffer and each entry
// costs a small record beside its characters. Names of Latin-1 units alone (most names) are
// kept a byte a unit; others in UTF-16.
class FoundEntries {
public:
    void reserve(std::size_t entries) { records_.reserve(entries); }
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
        std::uint32_t at;  // the name's first unit in its buffer; the short name follows it
        std::uint16_t nameLength;
        std::uint8_t shortLength;
        std::uint8_t flags;  // kGivenShort, kWideUnits
        DWORD attributes;
    };
    static constexpr std::uint8_t kGivenShort = 1;
    static constexpr std::uint8_t kWideUnits = 2;  // in wide_, else a byte a unit in bytes_
    std::string bytes_;
    std::wstring wide_;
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
FoundEntries nameEntries(const std::wstring& folder, const SearchEntries& found, bool wideHost);

}  // namespace lists
