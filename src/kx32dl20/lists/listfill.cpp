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

// The last write time of the folder a search pattern searches; 0 when it cannot be read.
FILETIME folderWriteTime(const WCHAR* widePattern) {
    std::wstring folder(widePattern);
    const size_t cut = folder.find_last_of(L"\\/:");
    folder = cut == std::wstring::npos ? std::wstring(L".") : folder.substr(0, cut + 1);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FILETIME{};
    return data.ftLastWriteTime;
}

bool known(const FILETIME& time) { return time.dwLowDateTime != 0 || time.dwHighDateTime != 0; }

}  // namespace

bool scanStillCurrent(const FolderScan& scan) {
    if (!known(scan.folderWritten) || scan.pattern.size() >= kZBufferSize) return false;
    WCHAR widePattern[kZBufferSize] = {};
    if (MultiByteToWideChar(CP_ACP, 0, scan.pattern.c_str(), -1, widePattern, kZBufferSize) <= 0)
        return false;
    const FILETIME now = folderWriteTime(widePattern);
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

    // Read before the search, so that a change made while it runs shows as a later write.
    scan.folderWritten = folderWriteTime(widePattern);

    std::vector<WideEntry> found;
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(widePattern, &data);
    if (search == INVALID_HANDLE_VALUE) return scan;
    do {
        found.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes});
    } while (FindNextFileW(search, &data));
    FindClose(search);

    const size_t cut = pattern.find_last_of("\\/:");
    const std::string folder =
        cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    scan.entries = nameEntries(folder, found);
    return scan;
}

}  // namespace lists
