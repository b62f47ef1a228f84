/*
 * Decides which found files a list shows and in what order names and keys are held. A file can be
 * tested by its attribute byte and by its extension, which is turned into a probe such as ".TXT|"
 * and looked up as plain text in the stored lists. Byte and wide names have parallel tests and
 * orders that differ in how they fold case. Sorting leaves element 0 in place and goes through one
 * shared helper for file and folder names. The functions keep no state between calls.
 */
#include "filerules.h"

#include <algorithm>

#include "casemap.h"
#include "textops.h"

namespace kx {

bool fileAttributesAccepted(std::uint32_t attributes) {
    // Higher attribute bits are ignored: 0x2020 is judged as 0x20 and passes, while 0x10 (a
    // folder) or 0x22 (hidden and archive) fails.
    switch (attributes & 0xFF) {
        case 0x00:  // nothing set
        case 0x01:  // read-only
        case 0x20:  // archive
        case 0x21:  // archive and read-only
            return true;
        default:
            return false;
    }
}

bool fileExtensionAccepted(std::string_view name, std::string_view excludedExtensions,
                           std::string_view includedExtensions, const CaseMap& cases) {
    const int dot = TQINSTRB(-1, name, ".");
    // The position counts from 1, with 0 for no dot, so the substring below starts at dot - 1. A
    // name without an extension passes unless an include list is set.
    if (dot == 0) return includedExtensions.empty();
    std::string probe = upperCase(name.substr(static_cast<std::size_t>(dot) - 1), cases);
    // The bar closes the probe, so ".C" looks for ".C|" and is not found inside ".CPP|". List
    // entries therefore need the dot, upper case and a closing bar, the last one included.
    probe += '|';
    bool accepted = true;
    if (!excludedExtensions.empty() && excludedExtensions.find(probe) != std::string_view::npos) {
        accepted = false;
    }
    // A set include list decides alone.
    if (!includedExtensions.empty()) {
        accepted = includedExtensions.find(probe) != std::string_view::npos;
    }
    return accepted;
}

bool fileExtensionAccepted(std::wstring_view name, std::wstring_view excludedExtensions,
                           std::wstring_view includedExtensions, const WideCaseMap* cases,
                           const UpcaseTable& upcase) {
    // No lists: every name passes, and a big folder's names need no probe made each.
    if (excludedExtensions.empty() && includedExtensions.empty()) return true;
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) return includedExtensions.empty();
    std::wstring probe(name.substr(dot));
    if (cases) {
        upperCaseInPlace(probe, *cases);
    } else {
        for (wchar_t& c : probe) c = static_cast<wchar_t>(upcase[static_cast<char16_t>(c)]);
    }
    probe += L'|';
    bool accepted = true;
    if (!excludedExtensions.empty() && excludedExtensions.find(probe) != std::wstring_view::npos)
        accepted = false;
    // A set include list decides alone.
    if (!includedExtensions.empty())
        accepted = includedExtensions.find(probe) != std::wstring_view::npos;
    return accepted;
}

bool wideNameLess(std::wstring_view a, std::wstring_view b, const UpcaseTable& upcase) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = upcase[static_cast<char16_t>(a[i])];
        const char16_t y = upcase[static_cast<char16_t>(b[i])];
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Each unit is folded once here instead of at every comparison. Keys are closed in list order, an
// empty name's too, so key k belongs to name k.
SortKeys<char16_t> wideNameKeys(const NameList& names, const UpcaseTable& upcase) {
    SortKeys<char16_t> keys;
    keys.reserve(names.size(), names.units());
    for (std::size_t k = 0; k < names.size(); ++k) {
        for (const wchar_t c : names[k]) keys.append(upcase[static_cast<char16_t>(c)]);
        keys.close();
    }
    return keys;
}

unsigned char foldAscii(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

namespace {

void sortFromOne(std::vector<std::string>& names,
                 bool (*less)(std::string_view, std::string_view)) {
    // With fewer than two elements after the first there is nothing to order; this also keeps
    // begin() + 1 valid for an empty vector.
    if (names.size() < 3) return;
    // Names that differ only in ASCII case compare equal as file names, and a stable sort keeps
    // their incoming order.
    std::stable_sort(names.begin() + 1, names.end(),
                     [less](const std::string& a, const std::string& b) { return less(a, b); });
}

}  // namespace

bool fileNameLess(std::string_view a, std::string_view b) {
    // Folding to upper case puts "_" (0x5F) after every letter, so "ab" sorts before "a_".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldAscii(x) < foldAscii(y); });
}

void sortFileNames(std::vector<std::string>& names) { sortFromOne(names, fileNameLess); }

bool folderNameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void sortFolderNames(std::vector<std::string>& names) { sortFromOne(names, folderNameLess); }

std::string trimKey(std::string_view key) {
    // The explicit length 2 keeps the zero byte in the set; a key of nothing but padding becomes
    // empty.
    const std::size_t last = key.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? std::string() : std::string(key.substr(0, last + 1));
}

}  // namespace kx
