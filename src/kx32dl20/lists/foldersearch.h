// The search of one folder whose entries feed both lists. Touches no picker state, so it runs
// on the worker.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "lists/entrynames.h"

namespace lists {

// Every entry one search found under its listed name (entrynames), in the order the platform
// gave them.
struct FolderScan {
    std::wstring pattern;
    bool wideHost = false;  // named for a host of UTF-16 texts
    FoundEntries entries;
};
// The folder a search pattern searches, its separator kept; empty for the working folder.
std::wstring patternFolder(const std::wstring& pattern);
// Searches pattern (a folder and a mask) and names its entries for the host (entrynames). A
// pattern too long for the host's paths (255 bytes in the code page, MAX_PATH - 1 units wide) or
// holding a zero is not searched: a cut pattern names another folder or mask. stop, when given,
// is asked now and then; once it says true the search ends early (its result is for nobody).
FolderScan scanFolder(const std::wstring& pattern, bool wideHost,
                      const std::function<bool()>& stop = {});
// True when both searches found the same entries under the same names and attributes.
bool sameEntries(const FolderScan& a, const FolderScan& b);

}  // namespace lists
