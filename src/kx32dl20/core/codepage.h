// The code-page edge: the ANSI exports hand their bytes in and take their texts back through
// these two; inside, every text is UTF-16.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "namelist.h"
#include "sortkeys.h"

// The bytes read in the active ANSI code page (embedded zeros kept).
std::wstring fromCodePage(std::string_view bytes);
// The text in the active ANSI code page; a character the page lacks becomes its default
// character ("?"), never a look-alike.
std::string toCodePage(std::wstring_view text);
// True when the code page carries text exactly: converted and read back, it is the same text.
bool codePageCarries(std::wstring_view text);

// The sort keys of a list's names in the code page's bytes: the code-page host's lists keep the
// order its bytes give, whatever the characters' UTF-16 values. With foldCase the ASCII letters
// compare alike whatever their case (the file list's order); the folder list's compares bytes.
kx::SortKeys<char> codePageKeys(const kx::NameList& names, bool foldCase);
