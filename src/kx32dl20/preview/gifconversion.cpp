/*
 * Turns a GIF into pixels sized for the preview pane, keeps them in one global memory block and
 * copies them into the pane's bitmap on request. ConvertedGif::convert fills the block, then tries
 * to leave a bitmap file in the first folder that accepts it. ConvertedGif::load reads only the
 * block, so it still works when every file write failed. A successful convert has to come first;
 * without a block, load frees the bitmap and returns 0.
 */
#include "preview/gifconversion.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "casemap.h"
#include "core/casetable.h"
#include "core/session.h"
#include "platform/outside.h"

namespace {

// Holds the lock for one scope. bytes() is null when locking failed, and the destructor then skips
// the unlock, so locks and unlocks stay paired.
class GlobalLocked {
public:
    explicit GlobalLocked(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
    ~GlobalLocked() {
        if (bytes_) GlobalUnlock(memory_);
    }
    GlobalLocked(const GlobalLocked&) = delete;
    GlobalLocked& operator=(const GlobalLocked&) = delete;
    const void* bytes() const { return bytes_; }

private:
    HGLOBAL memory_;
    void* bytes_;
};

// LIBMAIN keeps at most 127 characters of the executable's folder. A text that fills the
// field may have been cut, and a cut text names another folder (an ancestor of the host's, or a
// file name beside one): it is used only when it is the executable's folder itself.
bool moduleFolderIsWhole(const char* moduleFolder) {
    if (!moduleFolder) return false;
    const std::size_t length = strnlen(moduleFolder, kModuleFolderSize);
    if (length == 0 || length >= std::size_t(kModuleFolderSize)) return false;
    // Anything shorter than the longest possible text cannot have been cut; only a text of exactly
    // kModuleFolderSize - 1 characters needs the comparison below.
    if (length < std::size_t(kModuleFolderSize) - 1) return true;
    std::string folder, name;
    TQSPLITN(TQEXENAME(), folder, name);
    return folder == std::string_view(moduleFolder, length);
}

// Folders the conversion file may go to, in order of preference.
std::vector<std::string> conversionFolders(const char* moduleFolder) {
    std::vector<std::string> folders;
    const std::size_t nameLength = std::strlen(kConversionFileName);
    if (moduleFolderIsWhole(moduleFolder) && std::strlen(moduleFolder) + nameLength < MAX_PATH) {
        folders.emplace_back(moduleFolder);
    }
    char temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; this
    // test rejects both. With the 11-character file name, a length of 248 passes and 249 does not.
    if (length > 0 && length + nameLength < MAX_PATH) folders.emplace_back(temporary, length);
    for (auto& folder : folders) {
        // back() needs a non-empty string, which both insertions above ensure.
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    }
    return folders;
}

}  // namespace

bool isGifPath(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos &&
           kx::upperCase(std::wstring_view(path).substr(dot), activeWideCaseMap()) == L".GIF";
}

ConvertedGif::~ConvertedGif() {
    if (pixels_) GlobalFree(pixels_);
}

bool ConvertedGif::convert(const std::wstring& gifPath, const char* moduleFolder, int boxWidth,
                           int boxHeight, bool natural) {
    std::int32_t width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
    HGLOBAL pixels = ImgDLLReadRGBFromGIFView(gifPath.c_str(), boxWidth, boxHeight, natural ? 1 : 0,
                                              &width, &height, &pictureWidth, &pictureHeight);
    if (!pixels) return false;
    // The old block goes only after the new read succeeded, so a failed read leaves the earlier
    // conversion and its sizes intact.
    if (pixels_) GlobalFree(pixels_);
    pixels_ = pixels;
    width_ = width, height_ = height;
    pictureWidth_ = pictureWidth, pictureHeight_ = pictureHeight;

    GlobalLocked locked(pixels_);
    if (!locked.bytes()) return false;
    for (const std::string& folder : conversionFolders(moduleFolder)) {
        const std::string target = folder + kConversionFileName;
        if (ImgDLLSaveRGBToBMP(target.c_str(), locked.bytes(), width_, height_)) break;
    }
    return true;
}

int ConvertedGif::load(PXBITMAP& bitmap) const {
    if (!pixels_) return PX_FreeBitmap(&bitmap), 0;
    GlobalLocked locked(pixels_);
    if (!locked.bytes()) return PX_FreeBitmap(&bitmap), 0;
    return PX_LoadBitmapFromRGB(locked.bytes(), width_, height_, &bitmap);
}
