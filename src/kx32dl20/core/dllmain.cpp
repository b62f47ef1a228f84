// The DLL's entry point; linked into the DLL only.
#include <windows.h>

#include "core/classes.h"
#include "kx32dl20.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    const BOOL result = LIBMAIN(instance, reason, nullptr);
    // reserved is null when the host calls FreeLibrary; at process exit the classes go anyway.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) unregisterPickerClasses(instance);
    return result;
}
