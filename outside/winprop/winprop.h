// Numbered window properties, stored on the window and read by the skin engine.
#pragma once
#include <windows.h>
#include <cstdint>

// Property numbers 0..255 are stored (SetProp, under "KX.Prop.<n>"); two have a meaning that
// takes effect at once:
//
// 1  kPropSkinBorder: the control's own border. 0 = none: WS_BORDER, WS_EX_CLIENTEDGE and
//    WS_EX_STATICEDGE are taken off, so the edge the skin draws around the control is its only
//    frame; 1 = a thin line (WS_BORDER); 2 = sunken (WS_EX_CLIENTEDGE). Child windows only; other
//    values are refused.
// 34 kPropItemIndent: the left indent of a control's content in pixels, 0..64. A list box keeps
//    that many pixels of its own background left of its items (its client area starts that far
//    to the right, so owner-drawn items keep their client coordinates); an edit control gets it
//    as its left text margin. Other values are refused.
constexpr int kPropSkinBorder = 1;
constexpr int kPropItemIndent = 34;
constexpr int kMaxPropNumber = 255;
constexpr int kMaxItemIndent = 64;

// Sets property number of window from value (not changed); returns 1 when stored, 0 otherwise
// (no window, a number outside 0..255 or a value the property refuses).
int KXSETWINDOWPROPERTY(HWND window, int number, std::int32_t& value);
// Reads it back; fallback when the window has none.
std::int32_t kxWindowProperty(HWND window, int number, std::int32_t fallback);
