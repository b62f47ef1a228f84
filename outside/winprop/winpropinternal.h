// What the window-property files share.
#pragma once
#include <windows.h>
#include <cstdint>

namespace winprop {

// Gives a list box or an edit control its left content indent (property 34).
void applyIndent(HWND window, std::int32_t pixels);

}  // namespace winprop
