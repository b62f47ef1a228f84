#include "preview/gifconversion.h"

#include <windows.h>
#include <cstring>
#include <utility>
#include <vector>
#include "casemap.h"
#include "core/casetable.h"
#include "platform/outside.h"

namespace {

// Frees the converted block on every path.
class GlobalMemory {
public:
    explicit GlobalMemory(HGLOBAL memory) : memory_(memory) {}
    ~GlobalMemory() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    HGLOBAL get() const { return memory_; }

private:
    HGLOBAL memory_;
};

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

// Folders the conversion file may go to, in order of preference.
std::vector<std::string> conversionFolders(const char* moduleFolder) {
    std::vector<std::string> folders;
    const std::size_t nameLength = std::strlen(kConversionFileName);
    if (moduleFolder && *moduleFolder && std::strlen(moduleFolder) + nameLength < MAX_PATH) {
        folders.emplace_back(moduleFolder);
    }
    char temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    if (length > 0 && length + nameLength < MAX_PATH) folders.emplace_back(temporary, length);
    for (auto& folder : folders) {
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    }
    return folders;
}

}  // namespace

bool isGifPath(const std::string& path) {
    const int dot = TQINSTRB(-1, path, ".");
    return dot > 0 && kx::upperCase(std::string_view(path).substr(std::size_t(dot - 1)),
                                    activeCaseMap()) == ".GIF";
}

bool convertGif(const std::string& gifPath, const char* moduleFolder, std::string& loadPath) {
    std::int32_t width = 0, height = 0, options = 0;
    GlobalMemory memory(ImgDLLReadRGBFromGIF(gifPath.c_str(), &width, &height, &options));
    if (!memory.get()) return false;
    GlobalLocked pixels(memory.get());
    if (!pixels.bytes()) return false;
    for (const std::string& folder : conversionFolders(moduleFolder)) {
        std::string target = folder + kConversionFileName;
        if (ImgDLLSaveRGBToBMP(target.c_str(), pixels.bytes(), width, height)) {
            loadPath = std::move(target);
            return true;
        }
    }
    return false;
}
