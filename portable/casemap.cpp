/*
 * Builds case tables for bytes and for UTF-16 characters and runs text through them. A byte map
 * starts as the ASCII one and gains the code page's mutual pairs; the wide map is then derived
 * from the finished byte map, so both case the same letters. Byte text is cased by table lookup,
 * wide text by binary search in sorted pair lists. One unit is always replaced by one unit, so the
 * length of a text never changes.
 */
#include "casemap.h"

#include <algorithm>

namespace kx {
namespace {

bool isAscii(int c) { return c >= 0 && c < 0x80; }

// Maps every single-byte character of text through table; a lead byte and its trail byte are
// copied as they are (a trail byte can look like an ASCII letter).
void mapInPlace(std::string& text, const std::array<unsigned char, 256>& table,
                const std::array<bool, 256>& lead) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (lead[b]) {
            // Together with the loop's own step this passes over both bytes. A lead byte at the
            // very end just ends the loop.
            ++i;
            continue;
        }
        text[i] = static_cast<char>(table[b]);
    }
}

}  // namespace

CaseMap asciiCaseMap() {
    CaseMap map;
    // Every byte first maps to itself, so later steps need to write only the bytes that change.
    // The lead table stays all false: without a code page each byte is a character of its own.
    for (int c = 0; c < 256; ++c) {
        map.upper[c] = static_cast<unsigned char>(c);
        map.lower[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        map.upper[c] = static_cast<unsigned char>(c - 'a' + 'A');
        map.lower[c - 'a' + 'A'] = static_cast<unsigned char>(c);
    }
    return map;
}

CaseMap makeCaseMap(const CodePageCases& cases) {
    CaseMap map = asciiCaseMap();
    map.lead = cases.lead;
    // The range test must come first, since -1 stands for "no single byte" and the later tests use
    // the value as an index. A partner in the ASCII range is refused, so ASCII letters pair only
    // among themselves.
    auto pairs = [&](int from, int to, const std::array<int, 256>& back) {
        return to >= 0 && to < 256 && to != from && !isAscii(to) && !cases.lead[to] &&
               back[to] == from;
    };
    // A byte with both a lower and an upper partner (a title-case letter) keeps its case, and
    // so does its partner: casing twice must give what casing once gives.
    std::array<bool, 256> down{};
    std::array<bool, 256> up{};
    for (int b = 0x80; b < 256; ++b) {
        if (cases.lead[b]) continue;
        down[b] = pairs(b, cases.lowerOf[b], cases.upperOf);
        up[b] = pairs(b, cases.upperOf[b], cases.lowerOf);
        if (down[b] && up[b]) down[b] = up[b] = false;
    }
    // A second pass is needed because a partner may lie further up the table, and its flags are
    // final only after the first. If 0x90 lowers to 0x91 and 0x91 lowers to 0x92, all mutually,
    // 0x91 has lost both flags, so 0x90 and 0x92 find no partner and stay too.
    for (int b = 0x80; b < 256; ++b) {
        if (down[b] && up[cases.lowerOf[b]])
            map.lower[b] = static_cast<unsigned char>(cases.lowerOf[b]);
        if (up[b] && down[cases.upperOf[b]])
            map.upper[b] = static_cast<unsigned char>(cases.upperOf[b]);
    }
    return map;
}

// Looks at one byte without its neighbours, so the caller must not pass the trail byte of a
// double-byte character, which could be changed like a letter.
unsigned char upperByte(unsigned char c, const CaseMap& map) { return map.upper[c]; }

unsigned char lowerByte(unsigned char c, const CaseMap& map) { return map.lower[c]; }

void upperCaseInPlace(std::string& text, const CaseMap& map) {
    mapInPlace(text, map.upper, map.lead);
}

std::string upperCase(std::string_view text, const CaseMap& map) {
    std::string out(text);
    mapInPlace(out, map.upper, map.lead);
    return out;
}

namespace {

// ASCII is cased by arithmetic and needs no entries in the list. The list must be sorted by its
// first member and belong to the direction that toUpper names.
void mapWide(std::wstring& text, const std::vector<std::pair<wchar_t, wchar_t>>& pairs,
             bool toUpper) {
    for (wchar_t& c : text) {
        if (c < 0x80) {
            if (toUpper && c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
            if (!toUpper && c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
            continue;
        }
        if (pairs.empty()) continue;
        const auto at = std::lower_bound(
            pairs.begin(), pairs.end(), c,
            [](const std::pair<wchar_t, wchar_t>& pair, wchar_t key) { return pair.first < key; });
        // The search stops at the first entry not below c, which may be a different character or
        // the end; then c has no partner and stays.
        if (at != pairs.end() && at->first == c) c = at->second;
    }
}

}  // namespace

WideCaseMap makeWideCaseMap(const CaseMap& map, wchar_t (*wideOf)(unsigned char)) {
    WideCaseMap wide;
    for (int b = 0x80; b < 256; ++b) {
        if (map.lead[b]) continue;
        const auto byte = static_cast<unsigned char>(b);
        const wchar_t self = wideOf(byte);
        if (self == 0) continue;
        if (map.lower[b] != b) {
            if (const wchar_t lower = wideOf(map.lower[b])) wide.toLower.emplace_back(self, lower);
        }
        if (map.upper[b] != b) {
            if (const wchar_t upper = wideOf(map.upper[b])) wide.toUpper.emplace_back(self, upper);
        }
    }
    // Byte order is not character order: in code page 1252, 0x8A is U+0160 but 0xC0 is U+00C0.
    // Unsorted, the binary search would miss entries.
    std::sort(wide.toLower.begin(), wide.toLower.end());
    std::sort(wide.toUpper.begin(), wide.toUpper.end());
    return wide;
}

std::wstring upperCase(std::wstring_view text, const WideCaseMap& map) {
    std::wstring out(text);
    mapWide(out, map.toUpper, true);
    return out;
}

std::wstring lowerCase(std::wstring_view text, const WideCaseMap& map) {
    std::wstring out(text);
    mapWide(out, map.toLower, false);
    return out;
}

void lowerCaseInPlace(std::wstring& text, const WideCaseMap& map) {
    mapWide(text, map.toLower, false);
}

void upperCaseInPlace(std::wstring& text, const WideCaseMap& map) {
    mapWide(text, map.toUpper, true);
}

std::string lowerCase(std::string_view text, const CaseMap& map) {
    std::string out(text);
    mapInPlace(out, map.lower, map.lead);
    return out;
}

}  // namespace kx
