#include "keypaths.h"

#include <array>

#include "startspec.h"
#include "textops.h"

namespace kx {
namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (upperAscii(text[i]) != upper[i]) return false;
    }
    return true;
}

// A reserved device name: the part before the first dot, trailing spaces aside, is CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, or COM or LPT with one digit 1-9 or a superscript 1-3 (the Latin
// page's 0xB9, 0xB2, 0xB3), as the platform reads them.
bool isDeviceName(std::string_view component) {
    // Without a dot, find gives npos and substr takes the whole component. "nul .txt" is cut to
    // "nul " and then to "nul", which matches in any case.
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (equalsUpper(stem, device)) return true;
    }
    if (stem.size() != 4) return false;
    if (!equalsUpper(stem.substr(0, 3), "COM") && !equalsUpper(stem.substr(0, 3), "LPT"))
        return false;
    // Unsigned, because where char is signed the bytes from 0x80 up would be negative and miss the
    // superscript values.
    const auto digit = static_cast<unsigned char>(stem[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

// The trail bytes of the double-byte ANSI pages start at 0x40; a lower byte, or DEL, after a
// lead byte is read as a character of its own, so it is screened as one.
bool isTrailByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x40 && byte != 0x7F;
}

}  // namespace

std::string maskFolder(std::string_view searchMask) { return composeFileMask(searchMask, {}); }
std::wstring maskFolder(std::wstring_view searchMask) { return composeFileMask(searchMask, {}); }

namespace {

template <class C>
std::basic_string<C> indexPath(std::basic_string_view<C> folder, std::basic_string_view<C> name) {
    if (name.empty()) return {};
    const bool rooted = name.front() == C('\\') || name.front() == C('/');
    const bool onDrive = name.size() >= 2 && name[1] == C(':');
    if (rooted || onDrive) return std::basic_string<C>(name);
    std::basic_string<C> path(folder);
    path += name;
    return path;
}

}  // namespace

std::string indexFileIn(std::string_view folder, std::string_view name) {
    return indexPath(folder, name);
}
std::wstring indexFileIn(std::wstring_view folder, std::wstring_view name) {
    return indexPath(folder, name);
}

bool keyIsListable(std::string_view key, const std::array<bool, 256>& lead) {
    std::size_t end = key.size();
    while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == '\0')) --end;
    key = key.substr(0, end);
    if (!key.empty() && (key.front() == '\\' || key.front() == '/')) return false;

    // One pass, character by character: a separator or a refused byte inside a double-byte
    // character is only its trail byte.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= key.size(); ++i) {
        const bool last = i == key.size();
        const auto byte = last ? 0 : static_cast<unsigned char>(key[i]);
        if (!last && lead[byte] && i + 1 < key.size() && isTrailByte(key[i + 1])) {
            ++i;
            continue;
        }
        if (!last && (byte < 0x20 || byte == 0x7F || byte == '|' || byte == ':')) return false;
        if (!last && byte != '\\' && byte != '/') continue;
        const std::string_view component = key.substr(start, i - start);
        start = i + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (--depth < 0) return false;
            continue;
        }
        if (component.back() == '.' || component.back() == ' ') return false;
        if (isDeviceName(component)) return false;
        ++depth;
    }
    return true;
}

namespace {

template <class C>
std::basic_string<C> folderOfEntries(std::basic_string_view<C> listedIndexFile,
                                     std::basic_string_view<C> searchMask,
                                     std::basic_string_view<C> fileMask) {
    if (!listedIndexFile.empty()) return maskFolder(searchMask);
    std::basic_string<C> folder;
    std::basic_string<C> name;
    TQSPLITN(fileMask, folder, name);
    return folder;
}

}  // namespace

std::string entryFolder(std::string_view listedIndexFile, std::string_view searchMask,
                        std::string_view fileMask) {
    return folderOfEntries(listedIndexFile, searchMask, fileMask);
}

std::wstring entryFolder(std::wstring_view listedIndexFile, std::wstring_view searchMask,
                         std::wstring_view fileMask) {
    return folderOfEntries(listedIndexFile, searchMask, fileMask);
}

}  // namespace kx
