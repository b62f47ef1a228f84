#include "lists/foldersearch.h"

#include <windows.h>

#include "core/session.h"

namespace lists {
namespace {

// The folder a search pattern searches, its separator kept; empty for the working folder.
std::string patternFolder(const std::string& pattern) {
    const size_t cut = pattern.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

// Asking costs a lock: the search asks every so many entries.
constexpr std::size_t kEntriesBetweenStopChecks = 256;

}  // namespace

FolderScan scanFolder(const std::string& pattern, const std::function<bool()>& stop) {
    FolderScan scan;
    scan.pattern = pattern;
    if (pattern.empty() || pattern.size() >= kZBufferSize ||
        pattern.find('\0') != std::string::npos)
        return scan;
    WCHAR widePattern[kZBufferSize] = {};
    if (MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, widePattern, kZBufferSize) <= 0)
        return scan;

    std::vector<WideEntry> found;
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(widePattern, &data);
    if (search == INVALID_HANDLE_VALUE) return scan;
    do {
        found.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes});
        if (stop && found.size() % kEntriesBetweenStopChecks == 0 && stop()) break;
    } while (FindNextFileW(search, &data));
    FindClose(search);

    scan.entries = nameEntries(patternFolder(pattern), found);
    return scan;
}

bool sameEntries(const FolderScan& a, const FolderScan& b) {
    if (a.pattern != b.pattern || a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const FoundEntry& x = a.entries[i];
        const FoundEntry& y = b.entries[i];
        if (x.name != y.name || x.shortName != y.shortName || x.attributes != y.attributes)
            return false;
    }
    return true;
}

}  // namespace lists
