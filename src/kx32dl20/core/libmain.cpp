#include "core/libmain.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/session.h"
#include "kx32dl20.h"
#include "platform/outside.h"

void recordModuleFolder(std::string_view executablePath) {
    std::string folder, name;
    TQSPLITN(executablePath, folder, name);
    char stored[kModuleFolderSize] = {};
    std::memcpy(stored, folder.data(), std::min<std::size_t>(folder.size(), kModuleFolderSize - 1));
    // Every thread's entry notification records the same folder again; writing only a changed
    // value keeps a picker reading the field on another thread from seeing it rewritten.
    auto& field = session().moduleFolder;
    if (std::memcmp(field, stored, kModuleFolderSize) != 0) {
        std::memcpy(field, stored, kModuleFolderSize);
    }
}

extern "C" BOOL __stdcall LIBMAIN(HINSTANCE instance, DWORD, LPVOID) {
    // Called again at every thread's start (each worker thread's among them) while a picker
    // reads the handle on the UI thread: written only when it changes, which is once.
    auto& handle = session().instanceHandle;
    if (handle != instance) handle = instance;
    try {
        recordModuleFolder(TQEXENAME());
    } catch (...) {
        // Out of memory at load: the folder stays as it was.
    }
    return TRUE;
}
