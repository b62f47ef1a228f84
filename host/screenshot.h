// Pictures of a window as it is on the screen.
#pragma once
#include <windows.h>

#include <string>

namespace kxpick {

// Copies the window's rectangle (caption and frame included) from the screen and writes it as
// PNG (or as a bitmap file when path ends in .bmp) through WIC. false with a reason on failure.
bool saveWindowPicture(HWND window, const std::string& path, std::string& error);

}  // namespace kxpick
