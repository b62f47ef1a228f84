/*
 * Splits a mask into cleaned patterns and tests names against them in memory. FileMask does the
 * splitting once, in its constructor, and notes whether some pattern accepts every name; matches
 * then tries the patterns one by one on the long and the short name. Comparison goes by whole
 * characters, so a trail byte is never taken for a letter or wildcard while a name is matched. A
 * mask that leaves no patterns matches nothing.
 */
#include "filemask.h"

#include <algorithm>

namespace kx {
namespace {

// Bytes of the character at text[at]: two for a lead byte with a byte after it.
size_t charLength(std::string_view text, size_t at, const CaseMap& cases) {
    // A lead byte at the very end has no partner and counts as one byte, which keeps callers from
    // stepping past the text.
    return cases.lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
}

// The characters at pattern[p] and name[n] are the same, single bytes compared by the case
// map and double-byte characters byte for byte (they have no case); length receives the
// character's size.
bool sameCharacter(std::string_view pattern, size_t p, std::string_view name, size_t n,
                   const CaseMap& cases, size_t& length) {
    length = charLength(pattern, p, cases);
    if (length != charLength(name, n, cases)) return false;
    if (length == 2) return pattern.compare(p, 2, name, n, 2) == 0;
    return upperByte(static_cast<unsigned char>(pattern[p]), cases) ==
           upperByte(static_cast<unsigned char>(name[n]), cases);
}

bool sameText(std::string_view a, std::string_view b, const CaseMap& cases) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&cases](char x, char y) {
               return upperByte(static_cast<unsigned char>(x), cases) ==
                      upperByte(static_cast<unsigned char>(y), cases);
           });
}

bool onlyStarsAndDots(std::string_view pattern) {
    // The leading star is required: ".*" also consists of stars and dots, but it does not match
    // "abc".
    return !pattern.empty() && pattern.front() == '*' &&
           pattern.find_first_not_of("*.") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> maskPatterns(std::string_view mask, const CaseMap& cases) {
    std::vector<std::string> patterns;
    size_t start = 0;
    bool afterSeparator = false;
    // The bound is inclusive so that an empty mask and the end after a final ";" still pass
    // through; both give an empty part, which is dropped.
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string_view::npos) end = mask.size();
        std::string_view part = mask.substr(start, end - start);
        if (afterSeparator) {
            const size_t first = part.find_first_not_of(' ');
            part = first == std::string_view::npos ? std::string_view() : part.substr(first);
        }
        const size_t last = part.find_last_not_of(" .");
        part = last == std::string_view::npos ? std::string_view() : part.substr(0, last + 1);
        // The first spelling wins: "*.gif; *.GIF ;a." leaves "*.gif" and "a".
        const bool repeated =
            std::any_of(patterns.begin(), patterns.end(),
                        [&](const std::string& earlier) { return sameText(earlier, part, cases); });
        if (!part.empty() && !repeated) patterns.emplace_back(part);
        start = end + 1;
        afterSeparator = true;
    }
    return patterns;
}

bool patternMatches(std::string_view pattern, std::string_view name, const CaseMap& cases) {
    // Backtracking to the last star alone is enough for "*" and "?": a later star can take
    // over whatever an earlier one would have taken.
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*') ++p;
            // The star starts out matching nothing; these two positions are where matching resumes
            // when a later character fails.
            starPattern = p;
            starName = n;
            continue;
        }
        size_t length = 0;
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += charLength(name, n, cases);
            continue;
        }
        if (p < pattern.size() && sameCharacter(pattern, p, name, n, cases, length)) {
            p += length;
            n += length;
            continue;
        }
        // The last star takes one more whole character and the rest is tried again. For "*.gif"
        // and "a.b.gif" the first dot fits but "b" is not "g", so the star grows until it covers
        // "a.b".
        if (starPattern == std::string_view::npos) return false;
        p = starPattern;
        starName += charLength(name, starName, cases);
        n = starName;
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '.')) ++p;
    // A "?" left over still needs a character, so "abc?" does not match "abc".
    return p == pattern.size();
}

FileMask::FileMask(std::string_view mask, const CaseMap& cases)
    : cases_(cases), patterns_(maskPatterns(mask, cases)) {
    // This only saves work: such a pattern would match each name in patternMatches too, since
    // leftover dots and stars are skipped there.
    everything_ = std::any_of(patterns_.begin(), patterns_.end(), onlyStarsAndDots);
}

bool FileMask::matches(std::string_view name, std::string_view shortName) const {
    if (everything_) return true;
    for (const std::string& pattern : patterns_) {
        if (patternMatches(pattern, name, cases_)) return true;
        if (!shortName.empty() && patternMatches(pattern, shortName, cases_)) return true;
    }
    return false;
}

}  // namespace kx
