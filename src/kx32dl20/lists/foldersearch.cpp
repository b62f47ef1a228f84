#include "lists/foldersearch.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/codepage.h"
#include "core/session.h"
#include "handles.h"

namespace lists {
namespace {

// Asking costs a lock: the search asks every so many entries.
constexpr std::size_t kEntriesBetweenStopChecks = 256;
// One read of the folder's entries in bulk fills this much: a few calls for a big folder, where
// the one-by-one search asks for about 8 KB at a time (two server round trips each under Wine).
constexpr std::size_t kBulkBuffer = 256 * 1024;

struct PagesRelease {
    void operator()(void* pages) const { VirtualFree(pages, 0, MEM_RELEASE); }
};

// A pattern for every entry: the folder's names can then be read in bulk, unfiltered.
bool everyEntry(const std::wstring& pattern) {
    const std::wstring name = pattern.substr(patternFolder(pattern).size());
    return name == L"*.*" || name == L"*";
}

// Reads every entry of folder (wide, its separator kept) in bulk through the folder's handle.
// False when the platform or the volume offers no bulk read: the caller searches instead.
bool readInBulk(const std::wstring& folder, SearchEntries& found,
                const std::function<bool()>& stop) {
    const std::wstring open = folder.empty() ? std::wstring(L".") : folder;
    const kx::FileHandle handle(CreateFileW(
        open.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return false;
    // Pages of its own, given back whole when the read ends: from the heap, a block this size
    // would stay committed after it is freed.
    const std::unique_ptr<void, PagesRelease> buffer(
        VirtualAlloc(nullptr, kBulkBuffer, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!buffer) return false;
    auto* bytes = static_cast<unsigned char*>(buffer.get());
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(handle.get(), request, bytes, kBulkBuffer)) {
            const DWORD error = GetLastError();
            if (error == ERROR_NO_MORE_FILES) return true;
            // Refused at the first read: no bulk read here; later, a read that failed.
            return request != FileIdBothDirectoryRestartInfo || error == ERROR_FILE_NOT_FOUND;
        }
        request = FileIdBothDirectoryInfo;
        for (size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
            // A record that says it runs past what was filled is not read.
            constexpr size_t kHeader = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
            if (kBulkBuffer - at < kHeader || entry->FileNameLength > kBulkBuffer - at - kHeader)
                break;
            const size_t shortLength =
                std::min<size_t>(static_cast<unsigned char>(entry->ShortNameLength), 24) / 2;
            found.add(std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(WCHAR)),
                      std::wstring_view(entry->ShortName, shortLength), entry->FileAttributes);
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
            if (at >= kBulkBuffer) break;
        }
        if (stop && stop()) return true;
    }
}

}  // namespace

std::wstring patternFolder(const std::wstring& pattern) {
    const size_t cut = pattern.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : pattern.substr(0, cut + 1);
}

FolderScan scanFolder(const std::wstring& pattern, bool wideHost,
                      const std::function<bool()>& stop) {
    FolderScan scan;
    scan.pattern = pattern;
    scan.wideHost = wideHost;
    const size_t length = wideHost ? pattern.size() : toCodePage(pattern).size();
    if (pattern.empty() || length >= (wideHost ? size_t{MAX_PATH} : size_t{kZBufferSize}) ||
        pattern.find(L'\0') != std::wstring::npos)
        return scan;

    SearchEntries found;
    const std::wstring folder = patternFolder(pattern);
    const bool bulk = everyEntry(pattern) && readInBulk(folder, found, stop);
    if (!bulk) {
        found = SearchEntries();
        WIN32_FIND_DATAW data{};
        const HANDLE search = FindFirstFileW(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return scan;
        do {
            found.add(data.cFileName, data.cAlternateFileName, data.dwFileAttributes);
            if (stop && found.size() % kEntriesBetweenStopChecks == 0 && stop()) break;
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }

    scan.entries = nameEntries(folder, found, wideHost);
    return scan;
}

bool sameEntries(const FolderScan& a, const FolderScan& b) {
    return a.pattern == b.pattern && a.wideHost == b.wideHost && a.entries == b.entries;
}

}  // namespace lists
