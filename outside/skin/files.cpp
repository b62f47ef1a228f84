// File questions: existence of a file and the running executable's path.
#include "skin.h"

#include <string>

bool TQEXIST(std::string_view path) {
    // A zero byte inside the path would silently name a different, shorter path.
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    DWORD attributes = GetFileAttributesA(std::string(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TQEXIST(std::wstring_view path) {
    if (path.empty() || path.find(L'\0') != std::wstring_view::npos) return false;
    const DWORD attributes = GetFileAttributesW(std::wstring(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string TQEXENAME() {
    // The path may be longer than MAX_PATH; the buffer grows until the name fits.
    for (DWORD room = MAX_PATH; room <= 65536; room *= 2) {
        std::string path(room, '\0');
        DWORD length = GetModuleFileNameA(nullptr, path.data(), room);
        if (length == 0) return {};
        if (length < room) {
            path.resize(length);
            return path;
        }
    }
    return {};
}
