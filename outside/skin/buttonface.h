// Painting of the skinned push-button faces.
#pragma once
#include <windows.h>
#include <string_view>

#include "skinstate.h"

namespace skin {

// Paints the whole face of a button in the given state into rect.
void paintButtonFace(HDC dc, const RECT& rect, FaceState state, bool face3D,
                     std::string_view caption, HFONT font);

// The keyboard-focus ring drawn over a face.
void paintFocusRing(HDC dc, const RECT& rect);

}  // namespace skin
