// The code-page edge: the ANSI exports hand their bytes in and take their texts back through
// these two; inside, every text is UTF-16.
#pragma once
#include <string>
#include <string_view>

// The bytes read in the active ANSI code page (embedded zeros kept).
std::wstring fromCodePage(std::string_view bytes);
// The text in the active ANSI code page; a character the page lacks becomes its default
// character, as the system's narrow calls give it.
std::string toCodePage(std::wstring_view text);
// True when the code page carries text exactly: converted and read back, it is the same text.
bool codePageCarries(std::wstring_view text);
