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

// Converts a wide name into out (zero-terminated, at most size bytes); false when the code page
// cannot carry it byte for byte.
bool toAnsi(const WCHAR* name, char* out, int size) {
    if (name[0] == L'\0') return false;
    // The UTF-8 page refuses both the flag and the default-char report, and carries every
    // well-formed name; a reconversion shows the rest.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name, -1, out, size,
                                      nullptr, utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return false;
    if (!utf8) return true;
    WCHAR back[MAX_PATH] = {};
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, out, -1, back, MAX_PATH) > 0 &&
           std::wcscmp(back, name) == 0;
}

bool toAnsi(const std::wstring& name, std::string& out) {
    char bytes[MAX_PATH] = {};
    if (name.size() >= MAX_PATH || !toAnsi(name.c_str(), bytes, MAX_PATH)) return false;
    out.assign(bytes);
    return true;
}

bool codePageCarriesName(const std::wstring& name) {
    std::string bytes;
    return toAnsi(name, bytes);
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
bool windowsCanHold(const std::wstring& name) {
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
std::uint32_t foldedHash(const std::wstring& name) {
    WCHAR folded[MAX_PATH];
    const size_t length = std::min<size_t>(name.size(), MAX_PATH);
    bool wide = false;
    for (size_t i = 0; i < length; ++i) {
        WCHAR c = name[i];
        if (c >= L'a' && c <= L'z') c = static_cast<WCHAR>(c - (L'a' - L'A'));
        wide = wide || c >= 0x80;
        folded[i] = c;
    }
    if (wide) CharUpperBuffW(folded, static_cast<DWORD>(length));
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < length; ++i) {
        hash ^= folded[i];
        hash *= 16777619u;
    }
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
    EntryNamer(const std::wstring& folder, const std::vector<WideEntry>& found, bool wideHost)
        : folder_(folder), found_(found), wideHost_(wideHost), longNames_(found.size()) {
        for (const WideEntry& entry : found) longNames_.add(foldedHash(entry.name));
        // The code-page host opens paths by their bytes, so its limit counts bytes.
        std::string bytes;
        folderLength_ = wideHost || !toAnsi(folder, bytes) ? folder.size() : bytes.size();
    }

    // The name entry k of the search is given under, or nothing.
    std::optional<Given> nameOf(std::size_t k) {
        const WideEntry& entry = found_[k];
        for (const bool alias : {false, true}) {
            if (alias && wideHost_) break;
            const std::wstring& wide = alias ? entry.shortName : entry.name;
            if (!windowsCanHold(wide)) continue;
            size_t length = wide.size();
            if (!wideHost_) {
                std::string ansi;
                if (!toAnsi(wide, ansi)) continue;
                length = ansi.size();
            }
            if (folderLength_ + length > kLongestPath) continue;
            const std::uint32_t hash = foldedHash(wide);
            if (!shared(hash, k, alias, wide) || opensEntry(wide, entry))
                return alias ? Given::shortName : Given::name;
        }
        return std::nullopt;
    }

private:
    // Whether another entry of the search has a name alike the candidate. Another entry's short
    // name can be alike only a name of the short form, which always holds a "~": the short
    // names are hashed the first time such a name is a candidate.
    bool shared(std::uint32_t hash, std::size_t k, bool alias, const std::wstring& wide) {
        const int longs = longNames_.count(hash);
        if (alias ? longs > 0 : longs > 1) return true;
        if (!alias && wide.find(L'~') == std::wstring::npos) return false;
        const WideEntry& entry = found_[k];
        const bool ownAlike = !entry.shortName.empty() && foldedHash(entry.shortName) == hash;
        return shortNames().count(hash) > (ownAlike ? 1 : 0);
    }

    const NameHashes& shortNames() {
        if (!shortNames_) {
            shortNames_.emplace(found_.size());
            for (const WideEntry& entry : found_) {
                if (!entry.shortName.empty()) shortNames_->add(foldedHash(entry.shortName));
            }
        }
        return *shortNames_;
    }

    // The closer look: the name as the lists show it (lower-cased by the code page for its
    // host), joined to the folder and opened, must open this entry. Names taken this way are
    // kept, so a second entry never gets a name that one already has (entries alike in every
    // name the platform reports cannot be told apart by opening them).
    bool opensEntry(const std::wstring& candidate, const WideEntry& entry) {
        std::wstring listed = candidate;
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
        expected += entry.name;
        const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (*opened != expected ||
            directory != ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
            return false;
        taken_.insert(std::move(listed));
        return true;
    }

    const std::wstring& folder_;
    const std::vector<WideEntry>& found_;
    bool wideHost_;
    size_t folderLength_ = 0;
    NameHashes longNames_;
    std::optional<NameHashes> shortNames_;
    std::optional<kx::WideCaseMap> cases_;
    std::optional<std::wstring> folderName_;
    std::unordered_set<std::wstring> taken_;
};

}  // namespace

void FoundEntries::add(std::wstring_view name, std::wstring_view shortName, DWORD attributes,
                       Given given) {
    // A listed name fits a path (fewer than MAX_PATH units), and a short name 12 units.
    const auto nameLength = static_cast<std::uint16_t>(std::min<size_t>(name.size(), 0xFFFF));
    const auto shortLength = static_cast<std::uint8_t>(std::min<size_t>(shortName.size(), 0xFF));
    records_.push_back(Record{static_cast<std::uint32_t>(text_.size()), nameLength, shortLength,
                              given, attributes});
    text_.append(name.substr(0, nameLength));
    text_.append(shortName.substr(0, shortLength));
}

void FoundEntries::shrink() {
    text_.shrink_to_fit();
    records_.shrink_to_fit();
}

FoundEntry FoundEntries::operator[](std::size_t k) const {
    const Record& record = records_[k];
    const std::wstring_view text(text_);
    return FoundEntry{text.substr(record.at, record.nameLength),
                      text.substr(record.at + record.nameLength, record.shortLength),
                      record.attributes, record.given};
}

bool FoundEntries::operator==(const FoundEntries& other) const {
    if (text_ != other.text_ || records_.size() != other.records_.size()) return false;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        const Record& a = records_[k];
        const Record& b = other.records_[k];
        if (a.at != b.at || a.nameLength != b.nameLength || a.shortLength != b.shortLength ||
            a.given != b.given || a.attributes != b.attributes)
            return false;
    }
    return true;
}

FoundEntries nameEntries(const std::wstring& folder, const std::vector<WideEntry>& found,
                         bool wideHost) {
    FoundEntries named;
    EntryNamer namer(folder, found, wideHost);
    for (std::size_t k = 0; k < found.size(); ++k) {
        const WideEntry& wide = found[k];
        const std::optional<Given> given = namer.nameOf(k);
        if (!given) continue;
        // The short name serves the masks (a search matches it too) and, for the code-page
        // host, as the name given; one the host could not use is dropped.
        const bool usable = windowsCanHold(wide.shortName) && wide.shortName.size() <= 12 &&
                            (wideHost || codePageCarriesName(wide.shortName));
        const std::wstring_view shortName =
            usable ? std::wstring_view(wide.shortName) : std::wstring_view();
        // A name no Windows volume could hold (path syntax in it) is no name to show either:
        // such an entry shows the short name it is given.
        const bool heldName = windowsCanHold(wide.name);
        named.add(heldName ? std::wstring_view(wide.name) : shortName, shortName, wide.attributes,
                  *given);
    }
    named.shrink();
    return named;
}

}  // namespace lists
