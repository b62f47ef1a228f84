// GIF files are shown through a conversion of their first frame, also left in a bitmap file.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "imaging/imaging.h"

// Name of the converted file, in the module folder or, failing that, the temporary folder.
constexpr const char* kConversionFileName = "HLWCONV.G2B";

// True when the text from the path's last "." (upper-cased) is ".GIF".
bool isGifPath(const std::wstring& path);

// What one refresh converted: the part of the picture the pane shows, kept in memory.
class ConvertedGif {
public:
    ConvertedGif() = default;
    ~ConvertedGif();
    ConvertedGif(const ConvertedGif&) = delete;
    ConvertedGif& operator=(const ConvertedGif&) = delete;

    // The GIF's first frame as a boxWidth x boxHeight pane shows it (fitted, or its top-left
    // part at natural size), written into the conversion file and kept here. The file goes to
    // the module folder when that is the executable's folder whole, else (or when it cannot be
    // written there) to the user's temporary folder; a file that cannot be written anywhere
    // still leaves the conversion here. False when the GIF cannot be read.
    bool convert(const std::wstring& gifPath, const char* moduleFolder, int boxWidth, int boxHeight,
                 bool natural);
    // Loads this conversion (never the shared file, which another process may have replaced
    // since) into the bitmap, as PX_LoadBitmap would load the file.
    int load(PXBITMAP& bitmap) const;

    std::int32_t pictureWidth() const { return pictureWidth_; }
    std::int32_t pictureHeight() const { return pictureHeight_; }

private:
    HGLOBAL pixels_ = nullptr;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t pictureWidth_ = 0, pictureHeight_ = 0;
};
