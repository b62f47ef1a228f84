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

// Names every entry of one search of folder (the folder's path with its trailing separator),
// in the order found: its own name when the code page carries it exactly and, joined to the
// folder, it opens that very entry; otherwise its short name on the same terms; otherwise the
// entry is left out (the narrow calls would give a "?" or a look-alike letter, which names no
// file or another one). No two entries get one name.
std::vector<FoundEntry> nameEntries(const std::string& folder, const std::vector<WideEntry>& found);

}  // namespace lists
