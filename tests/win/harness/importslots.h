// A module's import slots, for tests that count or hold the calls a module makes by putting a
// wrapper in the slot the loader filled.
#pragma once
#include <windows.h>

#include <functional>

namespace kxtest {

// Calls visit with each filled import slot of module, until it returns false.
inline void forEachImportSlot(HMODULE module, const std::function<bool(void**)>& visit) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name; ++entry) {
        for (auto** slot = reinterpret_cast<void**>(base + entry->FirstThunk); *slot; ++slot)
            if (!visit(slot)) return;
    }
}

// Writes value into an import slot (the slots are read-only once the module is loaded).
inline void storeImportSlot(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace kxtest
