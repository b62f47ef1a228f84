/*
 * Turns a path into a key by testing its prefix forms from most to least specific and upper-casing
 * the part that names the volume. Both volumeOf overloads run the same template, so narrow and
 * wide paths follow the same rules. The path is only read as text; the disk is never asked.
 */
#include "volumes.h"

namespace kx {
namespace {

template <class C>
bool separator(C c) {
    return c == '\\' || c == '/';
}

template <class C>
C upperAscii(C c) {
    // Only a to z change, so two spellings that differ in the case of an accented letter give
    // different keys.
    return c >= C('a') && c <= C('z') ? static_cast<C>(c - C('a') + C('A')) : c;
}

template <class C>
std::basic_string<C> upperKey(std::basic_string_view<C> text) {
    std::basic_string<C> key(text);
    for (C& c : key) c = upperAscii(c);
    return key;
}

// The first n components of rest (separated by either separator), joined by "\".
template <class C>
std::basic_string<C> components(std::basic_string_view<C> rest, int n) {
    std::basic_string<C> out;
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        while (at < rest.size() && separator(rest[at])) ++at;
        std::size_t end = at;
        while (end < rest.size() && !separator(rest[end])) ++end;
        // Separators were just skipped, so an empty component means rest is used up: "server" with
        // n = 2 gives "server", with no trailing backslash.
        if (end == at) break;
        if (!out.empty()) out += C('\\');
        out.append(rest.substr(at, end - at));
        at = end;
    }
    return out;
}

template <class C>
bool startsWithNoCase(std::basic_string_view<C> text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upperAscii(text[i]) != C(upperAscii(prefix[i]))) return false;
    return true;
}

template <class C>
bool hasDrive(std::basic_string_view<C> path) {
    return path.size() >= 2 && path[1] == C(':') &&
           ((path[0] >= C('A') && path[0] <= C('Z')) || (path[0] >= C('a') && path[0] <= C('z')));
}

template <class C>
std::basic_string<C> volume(std::basic_string_view<C> path) {
    using String = std::basic_string<C>;
    const String twoSlashes{C('\\'), C('\\')};
    if (path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
        (path[2] == C('?') || path[2] == C('.')) && separator(path[3])) {
        const std::basic_string_view<C> rest = path.substr(4);
        // For "\\?\UNC\srv\pics\a", rest is "UNC\srv\pics\a" and substr(4) starts at "srv", giving
        // "\\SRV\PICS". Without this case the key would be "\\.\UNC" for every server.
        if (path[2] == C('?') && startsWithNoCase(rest, "UNC") && rest.size() > 3 &&
            separator(rest[3]))
            return twoSlashes + upperKey<C>(components(rest.substr(4), 2));
        if (hasDrive(rest)) return upperKey(rest.substr(0, 2));
        return String{C('\\'), C('\\'), C('.'), C('\\')} + upperKey<C>(components(rest, 1));
    }
    // Must follow the device forms, which also begin with two separators: "\\?\C:\a" would
    // otherwise become "\\?\C:".
    if (path.size() >= 2 && separator(path[0]) && separator(path[1]))
        return twoSlashes + upperKey<C>(components(path.substr(2), 2));
    if (hasDrive(path)) return upperKey(path.substr(0, 2));
    return {};
}

}  // namespace

std::string volumeOf(std::string_view path) { return volume(path); }
std::wstring volumeOf(std::wstring_view path) { return volume(path); }

}  // namespace kx
