/*
 * Searches and splits strings. Positions are handed out 1-based so that 0 can mean absent, while
 * the standard searches beneath are 0-based; toPosition converts between the two. leadingParts
 * shortens a text before splitParts sees it, so that a long text need not be split whole.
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
    // The largest index that can be reported is kMax - 1, as position kMax; adding 1 to anything
    // beyond would not fit an int, so it counts as absent.
    return index >= kMax ? 0 : static_cast<int>(index + 1);
}

}  // namespace

int TQINSTRB(int start, std::string_view text, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size()) return 0;
    if (start < 0) {
        const std::size_t at = text.rfind(pattern);
        return at == std::string_view::npos ? 0 : toPosition(at);
    }
    // Starts 0 and 1 both mean offset 0; testing for 0 first keeps the subtraction from wrapping
    // round.
    const std::size_t from = start == 0 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size()) return 0;
    const std::size_t at = text.find(pattern, from);
    return at == std::string_view::npos ? 0 : toPosition(at);
}

void TQSPLITN(std::string_view path, std::string& folder, std::string& name) {
    // Built in locals first: the caller may pass one of the outputs as the path.
    const std::size_t slash = path.rfind('\\');
    std::string folderPart, namePart;
    if (slash == std::string_view::npos) {
        namePart.assign(path);
    } else {
        folderPart.assign(path.substr(0, slash + 1));
        namePart.assign(path.substr(slash + 1));
    }
    folder = std::move(folderPart);
    name = std::move(namePart);
}

namespace kx {

std::vector<std::string> splitParts(std::string_view text, char separator) {
    // The one initial element is the unused element 0, which makes the parts count from 1.
    std::vector<std::string> parts(1);
    if (text.empty()) return parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            // After a trailing separator from equals the text's size, which substr accepts, so
            // "a|" split at the bar ends with an empty second part.
            parts.emplace_back(text.substr(from));
            return parts;
        }
        parts.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::string_view leadingParts(std::string_view text, char separator, int count) {
    if (count <= 0) return text.substr(0, 0);
    std::size_t at = 0;
    for (int separators = 0; separators < count; ++separators) {
        // The first search starts at 0 so that a separator in front counts; later ones step past
        // the last hit. For "a|b|c" and count 2 the hits are 1 and 3, and the front is "a|b".
        at = text.find(separator, separators == 0 ? 0 : at + 1);
        if (at == std::string_view::npos) return text;
    }
    return text.substr(0, at);
}

int firstPosition(std::string_view text, std::string_view pattern) {
    return TQINSTRB(1, text, pattern);
}

}  // namespace kx
