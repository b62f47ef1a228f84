#include "volumes.h"

namespace kx {
namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperKey(std::string_view text) {
    std::string key(text);
    for (char& c : key) c = upperAscii(c);
    return key;
}

// The first n components of rest (separated by either separator), joined by "\".
std::string components(std::string_view rest, int n) {
    std::string out;
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        while (at < rest.size() && separator(rest[at])) ++at;
        std::size_t end = at;
        while (end < rest.size() && !separator(rest[end])) ++end;
        if (end == at) break;
        if (!out.empty()) out += '\\';
        out.append(rest.substr(at, end - at));
        at = end;
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upperAscii(text[i]) != upperAscii(prefix[i])) return false;
    return true;
}

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string volumeOf(std::string_view path) {
    if (path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
        (path[2] == '?' || path[2] == '.') && separator(path[3])) {
        const std::string_view rest = path.substr(4);
        if (path[2] == '?' && startsWithNoCase(rest, "UNC") && rest.size() > 3 &&
            separator(rest[3]))
            return "\\\\" + upperKey(components(rest.substr(4), 2));
        if (hasDrive(rest)) return upperKey(rest.substr(0, 2));
        return std::string("\\\\.\\") + upperKey(components(rest, 1));
    }
    if (path.size() >= 2 && separator(path[0]) && separator(path[1]))
        return "\\\\" + upperKey(components(path.substr(2), 2));
    if (hasDrive(path)) return upperKey(path.substr(0, 2));
    return {};
}

}  // namespace kx
