/*
 * Brings both extension settings into a form that ends in a bar, so that an extension can be
 * searched for together with its closing bar. An empty list stays empty, but a list of bars alone
 * becomes a single bar.
 */
#include "extlists.h"

namespace kx {
namespace {

std::string_view dropTrailing(std::string_view text, std::string_view set) {
    const std::size_t last = text.find_last_not_of(set);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

std::string normaliseExcludedExtensions(std::string_view given) {
    if (given.empty()) return {};
    std::string out(dropTrailing(given, "|"));
    out += '|';
    return out;
}

std::string normaliseIncludedExtensions(std::string_view given) {
    if (given.empty()) return {};
    std::string rebuilt;
    rebuilt.reserve(given.size() * 2);
    for (char c : given) {
        // ".GIF.BMP" becomes "|.GIF|.BMP" here; the leading bar is cut off below.
        if (c == '.') rebuilt += '|';
        rebuilt += c;
    }
    std::string_view view(rebuilt);
    const std::size_t first = view.find_first_not_of('|');
    view = first == std::string_view::npos ? std::string_view() : view.substr(first);
    std::string out(dropTrailing(view, "|."));
    out += '|';
    return out;
}

}  // namespace kx
