// The ANSI names under which the entries of one folder search are listed. Touches no picker
// state, so it may run on any thread.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace lists {

// One entry as the wide search found it.
struct WideEntry {
    std::wstring name;
    std::wstring shortName;  // empty when the volume gave none
    DWORD attributes = 0;
};

// An entry under the ANSI names it is listed and opened by.
struct FoundEntry {
    std::string name;       // the listed name
    std::string shortName;  // its short name when the code page carries it, else empty
    DWORD attributes = 0;
};

// The ANSI name under which a found entry opens: its own name when the code page carries it
// exactly, otherwise its short name when it has one and the code page carries that. False
// when neither: the narrow calls would give a "?" or a look-alike letter, which names no file
// or another one.
bool ansiNameOf(const WIN32_FIND_DATAW& found, std::string& name);

// Names every entry of one search of folder (the folder's path with its trailing separator),
// in the order found; entries that have no name to be listed under are left out.
std::vector<FoundEntry> nameEntries(const std::string& folder, const std::vector<WideEntry>& found);

}  // namespace lists
