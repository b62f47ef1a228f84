// List-box and combo-box shortcuts. A 0 or destroyed window handle answers "none" rather than
// whatever SendMessage returns for it (0, which would read as "entry 0").
#include "general.h"

#include <vector>

namespace {

bool isMultiSelect(HWND list) {
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// An owner-drawn list without LBS_HASSTRINGS keeps only item data: LB_GETTEXT would copy
// those four bytes as if they were text.
bool keepsNoStrings(HWND list) {
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0 &&
           (style & LBS_HASSTRINGS) == 0;
}

int entryCount(HWND list, UINT countMessage) {
    const LRESULT count = SendMessageA(list, countMessage, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

int noneIfNegative(LRESULT index) { return index < 0 ? -1 : static_cast<int>(index); }

}  // namespace

void RESETLISTBOX(HWND list) {
    if (!IsWindow(list)) return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

void SELECTLISTBOX(HWND list, int index) {
    if (!IsWindow(list) || index < 0 || index >= entryCount(list, LB_GETCOUNT)) return;
    if (!isMultiSelect(list)) {
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return;
    }
    // The entry alone is selected, and the caret moves to it so GETCURSELLISTBOX reports it.
    SendMessageA(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}

// A multi-select list has no single selection; we report the caret entry when it is
// selected (the one the user acted on last), else the first selected entry, else -1.
int GETCURSELLISTBOX(HWND list) {
    if (!IsWindow(list)) return -1;
    if (!isMultiSelect(list)) return noneIfNegative(SendMessageA(list, LB_GETCURSEL, 0, 0));
    const LRESULT caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    if (caret >= 0 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(caret), 0) > 0)
        return static_cast<int>(caret);
    int first = -1;
    const LRESULT found = SendMessageA(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first));
    return found == 1 ? noneIfNegative(first) : -1;
}

std::string GETTEXTLISTBOX(HWND list, int index) {
    if (!IsWindow(list) || index < 0 || keepsNoStrings(list)) return {};
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // The ANSI length is an upper bound (the list may store wide text); the copy's own
    // result is the true byte count.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    if (copied < 0 || copied > length) return {};
    return std::string(buffer.data(), static_cast<size_t>(copied));
}

std::wstring GETTEXTLISTBOXW(HWND list, int index) {
    if (!IsWindow(list) || index < 0 || keepsNoStrings(list)) return {};
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    if (copied < 0 || copied > length) return {};
    return std::wstring(buffer.data(), static_cast<size_t>(copied));
}

void SETLISTBOXITEMHEIGHT(HWND list, int height) {
    if (!IsWindow(list) || height <= 0) return;
    SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
}

int GETCURSELCOMBO(HWND combo) {
    if (!IsWindow(combo)) return -1;
    return noneIfNegative(SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

// CB_SETCURSEL with an index past the end clears the selection; like SELECTLISTBOX, an
// index outside the items changes nothing instead.
void SELECTCOMBO(HWND combo, int index) {
    if (!IsWindow(combo) || index < 0 || index >= entryCount(combo, CB_GETCOUNT)) return;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
