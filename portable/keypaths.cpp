#include "keypaths.h"

#include "startspec.h"
#include "textops.h"

namespace kx {

std::string maskFolder(std::string_view searchMask) { return composeFileMask(searchMask, {}); }

std::string indexFileIn(std::string_view folder, std::string_view name) {
    if (name.empty()) return {};
    const bool rooted = name.front() == '\\' || name.front() == '/';
    const bool onDrive = name.size() >= 2 && name[1] == ':';
    if (rooted || onDrive) return std::string(name);
    std::string path(folder);
    path += name;
    return path;
}

std::string entryFolder(std::string_view listedIndexFile, std::string_view searchMask,
                        std::string_view fileMask) {
    if (!listedIndexFile.empty()) return maskFolder(searchMask);
    std::string folder;
    std::string name;
    TQSPLITN(fileMask, folder, name);
    return folder;
}

}  // namespace kx
