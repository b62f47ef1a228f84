#include "lists/entrynames.h"

#include <cwchar>

namespace lists {
namespace {

// Converts a wide name into out (zero-terminated, at most size bytes); false when the code page
// cannot carry it byte for byte.
bool toAnsi(const WCHAR* name, char* out, int size) {
    if (name[0] == L'\0') return false;
    // The UTF-8 page refuses both the flag and the default-char report, and carries every
    // well-formed name; a reconversion shows the rest.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name, -1, out, size,
                                      nullptr, utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return false;
    if (!utf8) return true;
    WCHAR back[MAX_PATH] = {};
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, out, -1, back, MAX_PATH) > 0 &&
           std::wcscmp(back, name) == 0;
}

bool toAnsi(const std::wstring& name, std::string& out) {
    char bytes[MAX_PATH] = {};
    if (name.size() >= MAX_PATH || !toAnsi(name.c_str(), bytes, MAX_PATH)) return false;
    out.assign(bytes);
    return true;
}

}  // namespace

bool ansiNameOf(const WIN32_FIND_DATAW& found, std::string& name) {
    char bytes[MAX_PATH] = {};
    if (!toAnsi(found.cFileName, bytes, MAX_PATH) &&
        !toAnsi(found.cAlternateFileName, bytes, MAX_PATH))
        return false;
    name.assign(bytes);
    return true;
}

std::vector<FoundEntry> nameEntries(const std::string& /*folder*/,
                                    const std::vector<WideEntry>& found) {
    std::vector<FoundEntry> named;
    named.reserve(found.size());
    FoundEntry entry;
    for (const WideEntry& wide : found) {
        if (!toAnsi(wide.shortName, entry.shortName)) entry.shortName.clear();
        if (!toAnsi(wide.name, entry.name)) {
            if (entry.shortName.empty()) continue;
            entry.name = entry.shortName;
        }
        entry.attributes = wide.attributes;
        named.push_back(entry);
    }
    return named;
}

}  // namespace lists
