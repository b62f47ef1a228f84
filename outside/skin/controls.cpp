// Shortcuts for control fonts, texts, limits, label colours and list items, and object
// deletion.
#include "skin.h"
#include "skinstate.h"

#include <string>

namespace {

// The label colour property holds the colour with a marker bit, so black is told from "none".
constexpr UINT_PTR kColourSet = 0x01000000;

}  // namespace

namespace skin {

LRESULT labelColour(HWND label, HDC dc) {
    auto stored = reinterpret_cast<UINT_PTR>(GetPropA(label, kLabelColourProp));
    if (!(stored & kColourSet) || !dc) return 0;
    COLORREF colour = static_cast<COLORREF>(stored & 0x00FFFFFF);
    HBRUSH brush = cachedBrush(colour);
    if (!brush) return 0;
    SetBkColor(dc, colour);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(brush);
}

}  // namespace skin

void TQSETCTLFONT(HWND window, HFONT font) {
    if (!window) return;
    // The font the control has already: setting it again only measures it again, which costs a
    // combo box milliseconds.
    if (reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)) == font) return;
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TQSETCTLTEXT(HWND window, std::string_view text) {
    if (window) SetWindowTextA(window, std::string(text).c_str());
}

std::string TQGETCTLTEXT(HWND window) {
    if (!window || !IsWindow(window)) return {};
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    // The length may overstate (double-byte texts); the copy reports the true count.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void TQSETCTLTEXT(HWND window, std::wstring_view text) {
    if (window) SetWindowTextW(window, std::wstring(text).c_str());
}

std::wstring TQGETCTLTEXTW(HWND window) {
    if (!window || !IsWindow(window)) return {};
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void TQLIMITTEXTEDIT(HWND edit, int count) {
    if (edit && count >= 0) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
}

void TQSETCOLOR(HWND window, int what, COLORREF colour) {
    if (!window || what != kColourLabelBack) return;
    auto stored = static_cast<UINT_PTR>(colour & 0x00FFFFFF) | kColourSet;
    if (SetPropA(window, skin::kLabelColourProp, reinterpret_cast<HANDLE>(stored)))
        InvalidateRect(window, nullptr, TRUE);
}

void TQADDSTRINGLISTBOX(HWND list, std::string_view text) {
    if (list)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

int TQADDSTRINGCOMBO(HWND combo, std::string_view text) {
    if (!combo) return CB_ERR;
    return static_cast<int>(
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(text).c_str())));
}

void TQADDSTRINGLISTBOX(HWND list, std::wstring_view text) {
    if (list)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(text).c_str()));
}

int TQADDSTRINGCOMBO(HWND combo, std::wstring_view text) {
    if (!combo) return CB_ERR;
    return static_cast<int>(
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(text).c_str())));
}

void TQDELETEOBJECT(HGDIOBJ& handle) {
    HGDIOBJ object = handle;
    handle = nullptr;
    if (!object) return;
    // The skin's fonts are shared by every window; a caller's delete must not break them.
    const auto& state = skin::skinState();
    if (object == state.defaultFont || object == state.captionFont) return;
    for (const auto& fonts : state.dpiFonts)
        if (object == fonts.defaultFont || object == fonts.captionFont) return;
    DeleteObject(object);
}
