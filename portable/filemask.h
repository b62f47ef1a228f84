// File masks matched in memory as the platform's folder search matches its pattern, so that one
// search of a folder ("*.*") serves every mask: "*" is any run of characters (dots included),
// "?" exactly one character, every other character itself with case folded by the case map; a
// name also matches through its short name; once the name is used up, dots and stars left in
// the pattern match nothing ("abc." and "abc.*" match abc). A mask may hold several patterns
// separated by ";" and matches a name that any of them matches.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "casemap.h"

namespace kx {

// The patterns of a mask: split at ";", spaces after a ";" and trailing spaces and dots of each
// pattern dropped (the platform drops the trailing ones of a search pattern too), empty
// patterns and repeats (by the case map) left out. A mask without ";" is one pattern.
std::vector<std::string> maskPatterns(std::string_view mask, const CaseMap& cases);

// One pattern (as maskPatterns leaves it) against one name.
bool patternMatches(std::string_view pattern, std::string_view name, const CaseMap& cases);

class FileMask {
public:
    FileMask(std::string_view mask, const CaseMap& cases);

    // True when a pattern matches name or, when it has one, shortName.
    bool matches(std::string_view name, std::string_view shortName) const;
    // More than one pattern remains: the listed files may have different extensions.
    bool severalPatterns() const { return patterns_.size() > 1; }

private:
    CaseMap cases_;
    std::vector<std::string> patterns_;
    bool everything_ = false;  // a pattern of stars alone
};

}  // namespace kx
