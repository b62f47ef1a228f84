#include "marquee.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {

int marqueeSpaceCount(int captionWidthLimit, int textWidth, int spaceWidth) {
    if (spaceWidth <= 0 || captionWidthLimit <= textWidth) return 0;
    const std::int64_t spare = std::int64_t(captionWidthLimit) - textWidth + 200;
    return static_cast<int>(
        std::min<std::int64_t>(spare / spaceWidth, std::numeric_limits<int>::max()));
}

int nextMarqueePos(int pos, int length) {
    if (pos < 0 || pos >= length) return 1;
    return pos + 1;
}

namespace {

bool lowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool highSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
// Whether a cut before index would split a surrogate pair.
bool insidePair(std::wstring_view text, std::size_t index) {
    return index > 0 && index < text.size() && lowSurrogate(text[index]) &&
           highSurrogate(text[index - 1]);
}

// The longest leading length of text whose measured width is at most limit. A text's width never
// shrinks as characters are added (advance widths are not negative), so it is found by halving
// instead of dropping one character per measurement: a long title stays cheap on every tick.
template <class View, class Measure>
std::size_t fittingLength(View text, int limit, const Measure& measure) {
    if (measure(text) <= limit) return text.size();
    std::size_t fits = 0;               // longest length known to fit (0 always ends it)
    std::size_t tooWide = text.size();  // shortest length known not to fit
    while (tooWide - fits > 1) {
        const std::size_t mid = fits + (tooWide - fits) / 2;
        if (measure(text.substr(0, mid)) <= limit) {
            fits = mid;
        } else {
            tooWide = mid;
        }
    }
    return fits;
}

}  // namespace

std::wstring rotateCaption(std::wstring_view text, int pos) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return std::wstring(text);
    std::size_t split = static_cast<std::size_t>(pos) - 1;
    if (insidePair(text, split)) ++split;
    std::wstring rotated(text.substr(split));
    rotated += text.substr(0, split);
    return rotated;
}

std::wstring fitCaption(std::wstring_view text, int limit,
                        const std::function<int(std::wstring_view)>& measure) {
    std::size_t fits = fittingLength(text, limit, measure);
    if (insidePair(text, fits)) --fits;
    return std::wstring(text.substr(0, fits));
}

std::wstring cutTitle(std::wstring_view title, std::size_t limit) {
    std::size_t end = std::min(limit, title.size());
    if (insidePair(title, end)) --end;
    return std::wstring(title.substr(0, end));
}

std::string rotateCaption(std::string_view text, int pos) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return std::string(text);
    const std::size_t split = static_cast<std::size_t>(pos) - 1;
    std::string rotated(text.substr(split));
    rotated += text.substr(0, split);
    return rotated;
}

std::string fitCaption(std::string_view text, int limit,
                       const std::function<int(std::string_view)>& measure) {
    return std::string(text.substr(0, fittingLength(text, limit, measure)));
}

std::string cutTitle(std::string_view title, std::size_t limit, const std::array<bool, 256>& lead) {
    std::size_t end = 0;
    while (end < title.size()) {
        const std::size_t width = lead[static_cast<unsigned char>(title[end])] ? 2 : 1;
        if (end + width > limit || end + width > title.size()) break;
        end += width;
    }
    return std::string(title.substr(0, end));
}

}  // namespace kx
