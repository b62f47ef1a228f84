// GIF files are shown through a bitmap file converted from their first frame.
#pragma once
#include <string>

// Name of the converted file, in the module folder or, failing that, the temporary folder.
constexpr const char* kConversionFileName = "HLWCONV.G2B";

// True when the text from the path's last "." (upper-cased) is ".GIF".
bool isGifPath(const std::string& path);

// Converts the GIF's first frame into the conversion file and stores that file's path in
// loadPath. The module folder is tried first; when it is not set, is too long or cannot be
// written, the user's temporary folder. False (loadPath untouched) when the GIF cannot be
// read or no conversion file could be written: there is then nothing to show.
bool convertGif(const std::string& gifPath, const char* moduleFolder, std::string& loadPath);
