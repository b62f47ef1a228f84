#include "lists/listfill.h"

#include <cstring>

#include "core/session.h"
#include "lists/filelist.h"
#include "lists/folderlist.h"

namespace lists {
namespace {

// Converts a wide name into out (zero-terminated, at most size bytes); false when the code page
// cannot carry it byte for byte.
bool toAnsi(const WCHAR* name, char* out, int size) {
    if (name[0] == L'\0') return false;
    // The UTF-8 page refuses both the flag and the default-char report, and carries every
    // well-formed name; a reconversion shows the rest.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name, -1, out, size,
                                      nullptr, utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return false;
    if (!utf8) return true;
    WCHAR back[MAX_PATH] = {};
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, out, -1, back, MAX_PATH) > 0 &&
           std::wcscmp(back, name) == 0;
}

}  // namespace

RedrawPause::RedrawPause(HWND list) : list_(IsWindow(list) ? list : nullptr) {
    if (list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

RedrawPause::~RedrawPause() {
    if (!list_ || !IsWindow(list_)) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

bool ansiNameOf(const WIN32_FIND_DATAW& found, std::string& name) {
    char bytes[MAX_PATH] = {};
    if (!toAnsi(found.cFileName, bytes, MAX_PATH) &&
        !toAnsi(found.cAlternateFileName, bytes, MAX_PATH))
        return false;
    name.assign(bytes);
    return true;
}

FindScope::~FindScope() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
}

bool FindScope::first(const std::string& pattern) {
    PickerSession& s = session();
    if (handle_ != INVALID_HANDLE_VALUE) {
        FindClose(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    // A zero byte inside the pattern would cut it just as the buffer's end would.
    if (pattern.find('\0') != std::string::npos) return false;
    if (!copyToFixed(s.zBuffer, sizeof s.zBuffer, pattern)) return false;
    WCHAR widePattern[kZBufferSize] = {};
    if (MultiByteToWideChar(CP_ACP, 0, s.zBuffer, -1, widePattern, kZBufferSize) <= 0) return false;
    handle_ = FindFirstFileW(widePattern, &wide_);
    return handle_ != INVALID_HANDLE_VALUE && keepOrNext();
}

bool FindScope::next() {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    return FindNextFileW(handle_, &wide_) != FALSE && keepOrNext();
}

bool FindScope::keepOrNext() {
    WIN32_FIND_DATAA& out = session().findData;
    std::string name;
    while (!ansiNameOf(wide_, name)) {
        if (!FindNextFileW(handle_, &wide_)) return false;
    }
    out.dwFileAttributes = wide_.dwFileAttributes;
    out.ftCreationTime = wide_.ftCreationTime;
    out.ftLastAccessTime = wide_.ftLastAccessTime;
    out.ftLastWriteTime = wide_.ftLastWriteTime;
    out.nFileSizeHigh = wide_.nFileSizeHigh;
    out.nFileSizeLow = wide_.nFileSizeLow;
    out.dwReserved0 = wide_.dwReserved0;
    out.dwReserved1 = wide_.dwReserved1;
    std::memcpy(out.cFileName, name.c_str(), name.size() + 1);
    if (!toAnsi(wide_.cAlternateFileName, out.cAlternateFileName, sizeof out.cAlternateFileName))
        out.cAlternateFileName[0] = '\0';
    return true;
}

FolderScan scanFolder(const std::string& pattern) {
    FolderScan scan;
    scan.pattern = pattern;
    const WIN32_FIND_DATAA& found = session().findData;
    FindScope search;
    for (bool more = search.first(pattern); more; more = search.next()) {
        scan.entries.push_back({std::string(found.cFileName, strnlen(found.cFileName, MAX_PATH)),
                                found.dwFileAttributes});
    }
    return scan;
}

}  // namespace lists

void fillFolderAndFileLists(HWND& frame) {
    PickerSession& s = session();
    if (!s.folderList) {
        fillFileList(frame);
        return;
    }
    const lists::FolderScan scan = lists::scanFolder(s.searchMask);
    fillFolderListFrom(scan);
    fillFileListFrom(frame, &scan);
}
