// Painting of the skinned push-button faces.
#pragma once
#include <windows.h>
#include <string_view>

#include "skinstate.h"

namespace skin {

// Paints the whole face of a button in the given state into rect.
// Its border, focus ring and margins are those of 96 dpi scaled to dpi.
void paintButtonFace(HDC dc, const RECT& rect, FaceState state, bool face3D,
                     std::wstring_view caption, HFONT font, int dpi = 96);

// The keyboard-focus ring drawn over a face.
void paintFocusRing(HDC dc, const RECT& rect, int dpi = 96);

}  // namespace skin
