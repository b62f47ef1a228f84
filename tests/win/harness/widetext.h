// Tests speak the code page's bytes where the library speaks UTF-16: these convert at the
// test's edge, as the ANSI exports do at the library's.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "namelist.h"

namespace kxtest {

std::wstring wide(std::string_view bytes);
std::string narrow(std::wstring_view text);
std::string utf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view bytes);

inline std::u16string utf16(std::wstring_view text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// Every entry of a list box, read as a wide host reads it.
std::vector<std::wstring> listTextsWide(HWND list);

// Every name of a list (element 0, the empty one, included) in the code page's bytes.
inline std::vector<std::string> names(const kx::NameList& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) out.push_back(narrow(list[k]));
    return out;
}

// The names from element 1 on, in bytes.
inline std::vector<std::string> tail(const kx::NameList& list) {
    std::vector<std::string> out = names(list);
    if (!out.empty()) out.erase(out.begin());
    return out;
}

// A list made of names given in bytes; element 0 is the first one given (the empty name).
inline kx::NameList nameList(const std::vector<std::string>& names) {
    kx::NameList list;
    for (std::size_t k = 1; k < names.size(); ++k) list.push_back(wide(names[k]));
    return list;
}

}  // namespace kxtest
