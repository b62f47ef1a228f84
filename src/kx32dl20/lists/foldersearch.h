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
    std::string pattern;
    FoundEntries entries;
};
// The folder a search pattern searches, its separator kept; empty for the working folder.
std::string patternFolder(const std::string& pattern);
// Searches pattern (a folder and a mask). A pattern of more than 255 characters or holding a
// zero byte is not searched: a cut pattern names another folder or mask. stop, when given, is
// asked now and then; once it says true the search ends early (its result is for nobody).
FolderScan scanFolder(const std::string& pattern, const std::function<bool()>& stop = {});
// True when both searches found the same entries under the same names and attributes.
bool sameEntries(const FolderScan& a, const FolderScan& b);

}  // namespace lists
