#include "lists/entrynames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <unordered_set>

#include "casemap.h"
#include "core/casetable.h"
#include "handles.h"

namespace lists {
namespace {

// The longest path an ANSI host can open: MAX_PATH counts the terminating zero.
constexpr size_t kLongestPath = MAX_PATH - 1;

bool ascii(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// How many bytes name takes in the code page, or nothing when the page cannot carry it byte for
// byte (the narrow calls would give a "?" or a look-alike letter).
std::optional<size_t> codePageLength(std::wstring_view name) {
    if (name.empty() || name.size() >= MAX_PATH) return std::nullopt;
    // ASCII is the same bytes in every ANSI page: most names need no conversion.
    if (ascii(name)) return name.size();
    // The UTF-8 page refuses both the flag and the default-char report, and carries every
    // well-formed name; a reconversion shows the rest.
    const bool utf8 = GetACP() == CP_UTF8;
    char bytes[4 * MAX_PATH];
    BOOL usedDefault = FALSE;
    const int units = static_cast<int>(name.size());
    const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name.data(), units,
                                      bytes, sizeof bytes, nullptr, utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    if (utf8) {
        WCHAR back[MAX_PATH];
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, n, back, MAX_PATH) != units ||
            std::wstring_view(back, name.size()) != name)
            return std::nullopt;
    }
    return static_cast<size_t>(n);
}

// The characters below 0x80 that no Windows name holds: control characters and the path
// syntax.
constexpr auto kRefused = [] {
    std::array<bool, 0x80> refused{};
    for (int c = 0; c < 0x20; ++c) refused[c] = true;
    for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) refused[c] = true;
    return refused;
}();

// A name a Windows volume could hold as one path component. A file system of another kind
// (every drive under Wine, network shares) hands over names with separators, wildcards, "|",
// control characters or a trailing dot or space: joined to the folder, such a name is cut by
// the path syntax and opens another file or none.
bool windowsCanHold(std::wstring_view name) {
    if (name.empty()) return false;
    if (name == L"." || name == L"..") return true;
    if (name.back() == L'.' || name.back() == L' ') return false;
    for (const WCHAR c : name) {
        if (c < 0x80 && kRefused[c]) return false;
    }
    return true;
}

// A hash of the name with its case folded as the platform folds it when it looks a name up:
// two names alike but for case, or a short name alike another entry's name, share it. A shared
// hash only costs a closer look, so a collision of the hash itself is harmless.
std::uint32_t foldedHash(std::wstring_view name) {
    constexpr std::uint32_t kBasis = 2166136261u, kPrime = 16777619u;  // FNV-1a
    const size_t length = std::min<size_t>(name.size(), MAX_PATH);
    std::uint32_t hash = kBasis;
    // Most names are ASCII, folded as they are hashed.
    size_t i = 0;
    for (; i < length && name[i] < 0x80; ++i) {
        WCHAR c = name[i];
        if (c >= L'a' && c <= L'z') c = static_cast<WCHAR>(c - (L'a' - L'A'));
        hash = (hash ^ c) * kPrime;
    }
    if (i == length) return hash;
    WCHAR folded[MAX_PATH];
    std::copy_n(name.data(), length, folded);
    CharUpperBuffW(folded, static_cast<DWORD>(length));
    hash = kBasis;
    for (i = 0; i < length; ++i) hash = (hash ^ folded[i]) * kPrime;
    return hash;
}

// How many names of a search have each hash: none, one, or more. An open-addressed table, so
// a folder of 100,000 names costs one pass and no sorting.
class NameHashes {
public:
    explicit NameHashes(size_t names) {
        size_t capacity = 16;
        while (capacity < names + names / 2) capacity *= 2;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
    }
    void add(std::uint32_t hash) {
        std::uint32_t& slot = find(hash);
        slot = slot == 0 ? key(hash) : slot | 1u;
    }
    // 0 for none, 1 for one name, 2 for two or more.
    int count(std::uint32_t hash) const {
        const std::uint32_t slot = const_cast<NameHashes*>(this)->find(hash);
        return slot == 0 ? 0 : (slot & 1u) != 0 ? 2 : 1;
    }

private:
    // The low bit marks a hash seen twice; 0 marks an empty slot.
    static std::uint32_t key(std::uint32_t hash) {
        hash &= ~1u;
        return hash != 0 ? hash : 2u;
    }
    std::uint32_t& find(std::uint32_t hash) {
        const std::uint32_t wanted = key(hash);
        size_t at = (hash ^ (hash >> 15)) & mask_;
        while (slots_[at] != 0 && (slots_[at] & ~1u) != wanted) at = (at + 1) & mask_;
        return slots_[at];
    }

    std::vector<std::uint32_t> slots_;
    size_t mask_ = 0;
};

// Opens path as a host opens it (no access asked, so a file in use opens too) and returns the
// platform's own name for what opened (its path on the volume), or nothing.
std::optional<std::wstring> openedName(const std::wstring& path, DWORD& attributes) {
    const kx::FileHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return std::nullopt;
    struct {
        FILE_NAME_INFO info;
        WCHAR rest[MAX_PATH * 2];
    } name{};
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandleEx(file.get(), FileNameInfo, &name, sizeof name) ||
        !GetFileInformationByHandle(file.get(), &about))
        return std::nullopt;
    attributes = about.dwFileAttributes;
    return std::wstring(name.info.FileName, name.info.FileNameLength / sizeof(WCHAR));
}

// Decides which names of one search open their own entries. Most names are taken as they are;
// only those that can go wrong are opened to see what they open.
class EntryNamer {
public:
    EntryNamer(const std::wstring& folder, const SearchEntries& found, bool wideHost)
        : folder_(folder), found_(found), wideHost_(wideHost), longNames_(found.size()) {
        hashes_.reserve(found.size());
        for (size_t k = 0; k < found.size(); ++k) {
            hashes_.push_back(foldedHash(found.name(k)));
            longNames_.add(hashes_.back());
        }
        // The code-page host opens paths by their bytes, so its limit counts bytes.
        folderLength_ = wideHost ? folder.size() : codePageLength(folder).value_or(folder.size());
    }

    // The name entry k of the search is given under, or nothing.
    std::optional<Given> nameOf(std::size_t k) {
        for (const bool alias : {false, true}) {
            if (alias && wideHost_) break;
            const std::wstring_view wide = alias ? found_.shortName(k) : found_.name(k);
            if (!windowsCanHold(wide)) continue;
            size_t length = wide.size();
            if (!wideHost_) {
                const std::optional<size_t> bytes = codePageLength(wide);
                if (!bytes) continue;
                length = *bytes;
            }
            if (folderLength_ + length > kLongestPath) continue;
            const std::uint32_t hash = alias ? foldedHash(wide) : hashes_[k];
            if (!shared(hash, k, alias, wide) || opensEntry(wide, k))
                return alias ? Given::shortName : Given::name;
        }
        return std::nullopt;
    }

private:
    // Whether another entry of the search has a name alike the candidate. Another entry's short
    // name can be alike only a name of the short form, which always holds a "~": the short
    // names are hashed the first time such a name is a candidate.
    bool shared(std::uint32_t hash, std::size_t k, bool alias, std::wstring_view wide) {
        const int longs = longNames_.count(hash);
        if (alias ? longs > 0 : longs > 1) return true;
        if (!alias && wide.find(L'~') == std::wstring_view::npos) return false;
        const std::wstring_view shortName = found_.shortName(k);
        const bool ownAlike = !shortName.empty() && foldedHash(shortName) == hash;
        return shortNames().count(hash) > (ownAlike ? 1 : 0);
    }

    const NameHashes& shortNames() {
        if (!shortNames_) {
            shortNames_.emplace(found_.size());
            for (size_t k = 0; k < found_.size(); ++k) {
                const std::wstring_view shortName = found_.shortName(k);
                if (!shortName.empty()) shortNames_->add(foldedHash(shortName));
            }
        }
        return *shortNames_;
    }

    // The closer look: the name as the lists show it (lower-cased by the code page for its
    // host), joined to the folder and opened, must open this entry. Names taken this way are
    // kept, so a second entry never gets a name that one already has (entries alike in every
    // name the platform reports cannot be told apart by opening them).
    bool opensEntry(std::wstring_view candidate, std::size_t k) {
        std::wstring listed(candidate);
        if (!wideHost_) {
            if (!cases_) cases_ = codePageWideCaseMap();
            kx::lowerCaseInPlace(listed, *cases_);
        }
        if (taken_.count(listed) != 0) return false;
        if (!folderName_) {
            DWORD attributes = 0;
            folderName_ = openedName(folder_.empty() ? std::wstring(L".") : folder_, attributes)
                              .value_or(std::wstring(1, L'\0'));
        }
        DWORD attributes = 0;
        const std::optional<std::wstring> opened = openedName(folder_ + listed, attributes);
        if (!opened) return false;
        std::wstring expected = *folderName_;
        if (expected.empty() || expected.back() != L'\\') expected += L'\\';
        expected += found_.name(k);
        const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (*opened != expected ||
            directory != ((found_.attributes(k) & FILE_ATTRIBUTE_DIRECTORY) != 0))
            return false;
        taken_.insert(std::move(listed));
        return true;
    }

    const std::wstring& folder_;
    const SearchEntries& found_;
    bool wideHost_;
    size_t folderLength_ = 0;
    std::vector<std::uint32_t> hashes_;  // of each entry's own name
    NameHashes longNames_;
    std::optional<NameHashes> shortNames_;
    std::optional<kx::WideCaseMap> cases_;
    std::optional<std::wstring> folderName_;
    std::unordered_set<std::wstring> taken_;
};

}  // namespace

namespace {

bool latin1(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c >= 0x100) return false;
    }
    return true;
}

}  // namespace

void SearchEntries::reserve(std::size_t entries, std::size_t units) {
    records_.reserve(entries);
    text_.reserve(units);
}

void SearchEntries::add(std::wstring_view name, std::wstring_view shortName, DWORD attributes) {
    records_.push_back(Record{static_cast<std::uint32_t>(text_.size()),
                              static_cast<std::uint32_t>(name.size()),
                              static_cast<std::uint32_t>(shortName.size()), attributes});
    text_.append(name);
    text_.append(shortName);
}

void FoundEntries::add(std::wstring_view name, std::wstring_view shortName, DWORD attributes,
                       Given given) {
    name = name.substr(0, kLongestName);
    shortName = shortName.substr(0, kLongestShortName);
    const bool wide = !latin1(name) || !latin1(shortName);
    std::uint8_t flags = given == Given::shortName ? kGivenShort : 0;
    if (wide) flags |= kWideUnits;
    const size_t at = wide ? wide_.size() : bytes_.size();
    records_.push_back(Record{static_cast<std::uint32_t>(at),
                              static_cast<std::uint16_t>(name.size()),
                              static_cast<std::uint8_t>(shortName.size()), flags, attributes});
    if (wide) {
        wide_.append(name);
        wide_.append(shortName);
        return;
    }
    bytes_.resize(at + name.size() + shortName.size());
    char* out = bytes_.data() + at;
    for (const wchar_t c : name) *out++ = static_cast<char>(c);
    for (const wchar_t c : shortName) *out++ = static_cast<char>(c);
}

void FoundEntries::shrink() {
    bytes_.shrink_to_fit();
    wide_.shrink_to_fit();
    records_.shrink_to_fit();
}

FoundEntry FoundEntries::operator[](std::size_t k) const {
    const Record& record = records_[k];
    FoundEntry entry;
    entry.nameLength_ = record.nameLength;
    entry.shortLength_ = record.shortLength;
    entry.attributes = record.attributes;
    entry.given = (record.flags & kGivenShort) != 0 ? Given::shortName : Given::name;
    const size_t units = entry.nameLength_ + entry.shortLength_;
    if ((record.flags & kWideUnits) != 0) {
        std::copy_n(wide_.data() + record.at, units, entry.units_);
    } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data()) + record.at;
        for (size_t i = 0; i < units; ++i) entry.units_[i] = bytes[i];
    }
    return entry;
}

bool FoundEntries::operator==(const FoundEntries& other) const {
    if (bytes_ != other.bytes_ || wide_ != other.wide_ || records_.size() != other.records_.size())
        return false;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        const Record& a = records_[k];
        const Record& b = other.records_[k];
        if (a.at != b.at || a.nameLength != b.nameLength || a.shortLength != b.shortLength ||
            a.flags != b.flags || a.attributes != b.attributes)
            return false;
    }
    return true;
}

FoundEntries nameEntries(const std::wstring& folder, const SearchEntries& found, bool wideHost) {
    FoundEntries named;
    named.reserve(found.size());
    EntryNamer namer(folder, found, wideHost);
    for (std::size_t k = 0; k < found.size(); ++k) {
        const std::optional<Given> given = namer.nameOf(k);
        if (!given) continue;
        const std::wstring_view name = found.name(k);
        const std::wstring_view foundShort = found.shortName(k);
        // The short name serves the masks (a search matches it too) and, for the code-page
        // host, as the name given; one the host could not use is dropped.
        // A longer name is on no Windows volume: no path of it would open.
        if (name.size() > kLongestName) continue;
        const bool usable = windowsCanHold(foundShort) && foundShort.size() <= kLongestShortName &&
                            (wideHost || codePageLength(foundShort).has_value());
        const std::wstring_view shortName = usable ? foundShort : std::wstring_view();
        // A name no Windows volume could hold (path syntax in it) is no name to show either:
        // such an entry shows the short name it is given.
        named.add(windowsCanHold(name) ? name : shortName, shortName, found.attributes(k), *given);
    }
    named.shrink();
    return named;
}

}  // namespace lists
