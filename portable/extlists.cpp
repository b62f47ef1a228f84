/*
 * Brings extension lists into one form, in which a non-empty setting always ends in exactly one
 * bar and an empty one stays empty. The public overloads hand their text to one template per list
 * kind, so all character types follow the same rule.
 */
#include "extlists.h"

namespace kx {
namespace {

template <typename Char>
constexpr Char kBar = static_cast<Char>('|');
template <typename Char>
constexpr Char kDot = static_cast<Char>('.');

template <typename Char>
std::basic_string_view<Char> dropTrailingBars(std::basic_string_view<Char> text, bool andDots) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == kBar<Char> || (andDots && text[end - 1] == kDot<Char>))) {
        --end;
    }
    return text.substr(0, end);
}

// "GIF|BMP||" becomes "GIF|BMP|", and a list of bars alone becomes "|".
template <typename Char>
std::basic_string<Char> excluded(std::basic_string_view<Char> given) {
    if (given.empty()) return {};
    std::basic_string<Char> out(dropTrailingBars(given, false));
    out += kBar<Char>;
    return out;
}

// Puts a bar before every dot, then trims both ends: ".GIF.BMP" turns into "|.GIF|.BMP", loses its
// first bar and ends as ".GIF|.BMP|".
template <typename Char>
std::basic_string<Char> included(std::basic_string_view<Char> given) {
    if (given.empty()) return {};
    std::basic_string<Char> rebuilt;
    // Twice the length is the worst case, a text of dots only, so the loop never reallocates.
    rebuilt.reserve(given.size() * 2);
    for (Char c : given) {
        if (c == kDot<Char>) rebuilt += kBar<Char>;
        rebuilt += c;
    }
    std::basic_string_view<Char> view(rebuilt);
    // Text of bars alone gives npos, which substr would answer with an exception, hence the empty
    // view.
    const std::size_t first = view.find_first_not_of(kBar<Char>);
    view = first == std::basic_string_view<Char>::npos ? std::basic_string_view<Char>()
                                                       : view.substr(first);
    std::basic_string<Char> out(dropTrailingBars(view, true));
    out += kBar<Char>;
    return out;
}

}  // namespace

std::string normaliseExcludedExtensions(std::string_view given) { return excluded(given); }
std::u16string normaliseExcludedExtensions(std::u16string_view given) { return excluded(given); }
std::wstring normaliseExcludedExtensions(std::wstring_view given) { return excluded(given); }

std::string normaliseIncludedExtensions(std::string_view given) { return included(given); }
std::u16string normaliseIncludedExtensions(std::u16string_view given) { return included(given); }
std::wstring normaliseIncludedExtensions(std::wstring_view given) { return included(given); }

}  // namespace kx
