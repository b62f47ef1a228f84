// The code-page edge: the ANSI exports hand their bytes in and take their texts back through
// these two; inside, every text is UTF-16.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "namelist.h"

// The bytes read in the active ANSI code page (embedded zeros kept).
std::wstring fromCodePage(std::string_view bytes);
// The text in the active ANSI code page; a character the page lacks becomes its default
// character ("?"), never a look-alike.
std::string toCodePage(std::wstring_view text);
// True when the code page carries text exactly: converted and read back, it is the same text.
bool codePageCarries(std::wstring_view text);

// The names of a list in the code page's bytes, one buffer for all: the code-page host's lists
// keep the order its bytes give, whatever the characters' UTF-16 values.
class CodePageKeys {
public:
    explicit CodePageKeys(const kx::NameList& names);
    std::string_view operator[](std::size_t k) const {
        return std::string_view(bytes_).substr(starts_[k], starts_[k + 1] - starts_[k]);
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};
