// Pictures of a window as the window holds it.
#pragma once
#include <windows.h>

#include <string>

namespace kxpick {

// Copies the whole window (caption, frame and child windows included) from its own window DC
// and writes it as PNG (or as a bitmap file when path ends in .bmp) through WIC. false with a
// reason on failure.
bool saveWindowPicture(HWND window, const std::string& path, std::string& error);

}  // namespace kxpick
