// The index-file naming rule.
//
// A filter mask names an index file by carrying the marker "@" (the text KXMMNAME stores):
// "@C:\LISTS\CLIENTS" stands for the index file C:\LISTS\CLIENTS.KXI. DBNAME(mask, code)
// takes the mask's text after the first "@", removes the wildcards "*" and "?", trims
// leading spaces and trailing spaces and dots (the file system ignores those). When the
// last path component then has no extension of its own, ".KX" and the letter code
// (upper-cased; 73 gives 'I') are appended; a code that is not an ASCII letter adds ".KX"
// alone. A mask without "@", or one whose remaining text is empty or ends in a folder
// separator (no file name), gives "".
#include "general.h"

namespace {

constexpr char kMarker = '@';

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

char indexLetter(int code) {
    if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
    if (code >= 'A' && code <= 'Z') return static_cast<char>(code);
    return '\0';
}

}  // namespace

int KXMMNAME(std::string& text, int /*kind*/) {
    text.assign(1, kMarker);
    return 1;
}

std::string DBNAME(std::string_view mask, int code) {
    const size_t marker = mask.find(kMarker);
    if (marker == std::string_view::npos) return {};

    std::string path;
    for (char c : mask.substr(marker + 1))
        if (c != '*' && c != '?') path += c;
    path.erase(0, path.find_first_not_of(' '));
    path.erase(path.find_last_not_of(" .") + 1);
    if (path.empty() || isSeparator(path.back())) return {};

    size_t nameStart = path.size();
    while (nameStart > 0 && !isSeparator(path[nameStart - 1])) --nameStart;
    if (path.find('.', nameStart) != std::string::npos) return path;

    path += ".KX";
    if (const char letter = indexLetter(code)) path += letter;
    return path;
}
