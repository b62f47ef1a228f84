#include "lists/listfill.h"

#include "core/session.h"

namespace lists {

RedrawPause::RedrawPause(HWND list) : list_(IsWindow(list) ? list : nullptr) {
    if (list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

RedrawPause::~RedrawPause() {
    if (!list_ || !IsWindow(list_)) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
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
    handle_ = FindFirstFileA(s.zBuffer, &s.findData);
    return handle_ != INVALID_HANDLE_VALUE;
}

bool FindScope::next() {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    return FindNextFileA(handle_, &session().findData) != FALSE;
}

}  // namespace lists
