#include "lists/listfill.h"

#include "core/session.h"

namespace lists {

RedrawPause::RedrawPause(HWND list) : list_(IsWindow(list) ? list : nullptr) {
    if (list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

// A shown list redraws its horizontal scroll bar as soon as the extent changes, even with its
// redraw paused (milliseconds under a visual style), and the end of the pause redraws both
// scroll bars in their final state again. So the extent is set while the list counts as hidden,
// which leaves its frame to be painted later; the end of the pause has drawn the frame by then,
// so that later frame paint is dropped and only the items are painted again.
void RedrawPause::endWithExtent(int extent) {
    if (!list_ || !IsWindow(list_)) return;
    const bool shown = IsWindowVisible(list_);
    if (shown) DefWindowProcA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    if (!shown) return;
    DefWindowProcA(list_, WM_SETREDRAW, TRUE, 0);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list_, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    InvalidateRect(list_, nullptr, TRUE);
    list_ = nullptr;
}

RedrawPause::~RedrawPause() {
    if (!list_ || !IsWindow(list_)) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

namespace {

// The folder a search pattern searches, its separator kept; empty for the working folder.
std::string patternFolder(const std::string& pattern) {
    const size_t cut = pattern.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

// The folder's last write time; 0 when it cannot be read.
FILETIME folderWriteTime(const std::string& folder) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(folder.empty() ? "." : folder.c_str(), GetFileExInfoStandard,
                              &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FILETIME{};
    return data.ftLastWriteTime;
}

bool known(const FILETIME& time) { return time.dwLowDateTime != 0 || time.dwHighDateTime != 0; }

}  // namespace

bool scanStillCurrent(const FolderScan& scan) {
    if (!known(scan.folderWritten)) return false;
    const FILETIME now = folderWriteTime(patternFolder(scan.pattern));
    return known(now) && CompareFileTime(&now, &scan.folderWritten) == 0;
}

FolderScan scanFolder(const std::string& pattern) {
    FolderScan scan;
    scan.pattern = pattern;
    if (pattern.empty() || pattern.size() >= kZBufferSize ||
        pattern.find('\0') != std::string::npos)
        return scan;
    WCHAR widePattern[kZBufferSize] = {};
    if (MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, widePattern, kZBufferSize) <= 0)
        return scan;

    const std::string folder = patternFolder(pattern);
    // Read before the search, so that a change made while it runs shows as a later write.
    scan.folderWritten = folderWriteTime(folder);

    std::vector<WideEntry> found;
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(widePattern, &data);
    if (search == INVALID_HANDLE_VALUE) return scan;
    do {
        found.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes});
    } while (FindNextFileW(search, &data));
    FindClose(search);

    scan.entries = nameEntries(folder, found);
    return scan;
}

}  // namespace lists
