// Numbered window properties, stored on the window and read by the skin engine.
#pragma once
#include <windows.h>
#include <cstdint>

// Property numbers with a meaning (see winprop.cpp); others are stored but unused.
constexpr int kPropSkinBorder = 1;
constexpr int kPropItemIndent = 34;

// Sets property number of window from value; returns 1 when stored, 0 otherwise.
int KXSETWINDOWPROPERTY(HWND window, int number, std::int32_t& value);
// Reads it back; fallback when the window has none.
std::int32_t kxWindowProperty(HWND window, int number, std::int32_t fallback);
