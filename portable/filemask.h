// File masks matched in memory as the platform's folder search matches its pattern, so that one
// search of a folder ("*.*") serves every mask.
//
// A pattern is first turned into the file system's expression as the platform's search does:
// "?" becomes DOS_QM (">"), a "." before "?" or "*" becomes DOS_DOT ("\""), a final "*." becomes
// DOS_STAR ("<"), and "*" and "*.*" alone match every name. The expression then matches a name
// by the file system's rules:
//   *  any run of characters, dots included;
//   <  (DOS_STAR) any run of characters that does not take the name's last dot;
//   >  (DOS_QM) one character, or nothing at a dot or at the end of the name (so "TEM?????.???"
//      finds TEMP.TXT, and "*.???" finds file.c);
//   "  (DOS_DOT) a dot, or nothing at the end of the name (so "abc.*" finds abc);
//   every other character itself, compared ordinally ignoring case: each UTF-16 unit is
//   upper-cased by one table, as the file system compares names.
// A name also matches through its short name. A mask may hold several patterns separated by ";"
// and matches a name that any of them matches.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "casemap.h"

namespace kx {

// The upper-case form of every UTF-16 unit, as the file system compares names ignoring case.
using UpcaseTable = std::array<char16_t, 0x10000>;

// Upper-cases the ASCII letters only: what a table of the platform's starts from.
UpcaseTable asciiUpcaseTable();

// What matching names held in the code page's bytes needs to compare them as the platform
// compares wide names: their UTF-16 form and the upper-case table. toUtf16 writes at most
// capacity units and returns how many it wrote, 0 when it cannot convert.
struct CodePageNames {
    std::size_t (*toUtf16)(std::string_view bytes, char16_t* out, std::size_t capacity) = nullptr;
    const UpcaseTable* upcase = nullptr;
};

// The patterns of a mask: split at ";", spaces dropped at both ends of every pattern, then
// trailing dots and spaces dropped as the platform drops them from a search pattern, except a
// final "*." (names without an extension); empty patterns and repeats (by the case map) left
// out. A mask without ";" is one pattern.
std::vector<std::string> maskPatterns(std::string_view mask, const CaseMap& cases);
std::vector<std::u16string> maskPatterns(std::u16string_view mask, const UpcaseTable& upcase);

// The file system's expression of one pattern (as maskPatterns leaves it), not yet case-folded.
std::u16string searchExpression(std::u16string_view pattern);

// One pattern (as maskPatterns leaves it) against one name.
bool patternMatches(std::string_view pattern, std::string_view name, const CaseMap& cases);
bool patternMatches(std::u16string_view pattern, std::u16string_view name,
                    const UpcaseTable& upcase);

class FileMask {
public:
    // A mask of wide names.
    FileMask(std::u16string_view mask, const UpcaseTable& upcase);
    // A mask of names in the code page's bytes. With names given (both members set), a name
    // that holds a double-byte character is compared in its UTF-16 form, as the platform
    // compares it; other names, and every name without names, by the case map (single bytes
    // folded by it, double-byte characters byte for byte).
    FileMask(std::string_view mask, const CaseMap& cases, const CodePageNames& names = {});

    // True when a pattern matches name or, when it has one, shortName. Names in bytes are
    // matched by a mask made from bytes; wide names by a mask with a wide form (the wide
    // constructor, or the byte one with names given).
    bool matches(std::string_view name, std::string_view shortName) const;
    bool matches(std::u16string_view name, std::u16string_view shortName) const;
    // More than one pattern remains: the listed files may have different extensions.
    bool severalPatterns() const { return patterns_.size() > 1; }

private:
    // One pattern's expressions, case-folded: byFold for names folded by the case map, wide for
    // names in UTF-16 (empty when the mask has no wide form).
    struct Pattern {
        std::u16string byFold;
        std::u16string wide;
    };

    bool matchesOne(std::string_view name) const;
    bool matchesOne(std::u16string_view name) const;

    CaseMap cases_;
    CodePageNames names_;
    const UpcaseTable* upcase_ = nullptr;  // set when names have a wide form
    std::vector<Pattern> patterns_;
    bool everything_ = false;  // a pattern that matches every name
};

}  // namespace kx
