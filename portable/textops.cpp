/*
 * Searches and splits text for byte and UTF-16 callers through one set of templates, with thin
 * overloads on top. Searches work with zero-based indexes inside and turn them into 1-based int
 * positions at the end, which leaves 0 free to mean absent. Splitting copies the parts out, while
 * taking the leading parts only narrows the caller's view.
 */
#include "textops.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace {

// Positions are 1-based ints; texts longer than an int can count are searched only as far as
// a position can be reported.
int toPosition(std::size_t index) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // The largest index reported is kMax - 1, as position kMax; beyond it index + 1 would not fit
    // an int, so the match counts as absent.
    return index >= kMax ? 0 : static_cast<int>(index + 1);
}

template <class C>
int instrb(int start, std::basic_string_view<C> text, std::basic_string_view<C> pattern) {
    // An empty pattern has to be refused here, since find and rfind would report a match for it.
    if (pattern.empty() || pattern.size() > text.size()) return 0;
    if (start < 0) {
        const std::size_t at = text.rfind(pattern);
        return at == std::basic_string_view<C>::npos ? 0 : toPosition(at);
    }
    // Starts 0 and 1 both search from index 0. In "A\B\C", looking for "\" from 3 begins at index
    // 2, finds index 3 and returns 4.
    const std::size_t from = start == 0 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size()) return 0;
    const std::size_t at = text.find(pattern, from);
    return at == std::basic_string_view<C>::npos ? 0 : toPosition(at);
}

template <class C>
void splitn(std::basic_string_view<C> path, std::basic_string<C>& folder,
            std::basic_string<C>& name) {
    // Built in locals first: the caller may pass one of the outputs as the path.
    const std::size_t slash = path.rfind(C('\\'));
    std::basic_string<C> folderPart, namePart;
    if (slash == std::basic_string_view<C>::npos) {
        namePart.assign(path);
    } else {
        folderPart.assign(path.substr(0, slash + 1));
        namePart.assign(path.substr(slash + 1));
    }
    // The path may be a view of either output, so it must not be read from here on. Without a
    // backslash the folder is set to empty, not left as it was.
    folder = std::move(folderPart);
    name = std::move(namePart);
}

template <class C>
std::vector<std::basic_string<C>> split(std::basic_string_view<C> text, C separator) {
    // Element 0 is the empty placeholder that makes the parts count from 1.
    std::vector<std::basic_string<C>> parts(1);
    if (text.empty()) return parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::basic_string_view<C>::npos) {
            // After a trailing separator, from equals the text's size and substr gives an empty
            // last part: "a,,b," yields "a", "", "b" and "" after element 0.
            parts.emplace_back(text.substr(from));
            return parts;
        }
        parts.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// The result points into text, so it is valid only as long as the characters behind text are.
template <class C>
std::basic_string_view<C> leading(std::basic_string_view<C> text, C separator, int count) {
    if (count <= 0) return text.substr(0, 0);
    std::size_t at = 0;
    for (int separators = 0; separators < count; ++separators) {
        // Each later search starts just past the separator found before. For "a,b,c" and count 2,
        // at goes to 1 and then 3, and the front is "a,b" without its closing separator.
        at = text.find(separator, separators == 0 ? 0 : at + 1);
        if (at == std::basic_string_view<C>::npos) return text;
    }
    return text.substr(0, at);
}

}  // namespace

int TQINSTRB(int start, std::string_view text, std::string_view pattern) {
    return instrb(start, text, pattern);
}
int TQINSTRB(int start, std::wstring_view text, std::wstring_view pattern) {
    return instrb(start, text, pattern);
}
void TQSPLITN(std::string_view path, std::string& folder, std::string& name) {
    splitn(path, folder, name);
}
void TQSPLITN(std::wstring_view path, std::wstring& folder, std::wstring& name) {
    splitn(path, folder, name);
}

namespace kx {

std::vector<std::string> splitParts(std::string_view text, char separator) {
    return split(text, separator);
}
std::vector<std::wstring> splitParts(std::wstring_view text, wchar_t separator) {
    return split(text, separator);
}
std::string_view leadingParts(std::string_view text, char separator, int count) {
    return leading(text, separator, count);
}
std::wstring_view leadingParts(std::wstring_view text, wchar_t separator, int count) {
    return leading(text, separator, count);
}
int firstPosition(std::string_view text, std::string_view pattern) {
    return TQINSTRB(1, text, pattern);
}
int firstPosition(std::wstring_view text, std::wstring_view pattern) {
    return TQINSTRB(1, text, pattern);
}

}  // namespace kx
