// Title marquee arithmetic.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kx {

// The most bytes of a title the frame's caption is given (and the marquee scrolls).
constexpr std::size_t kCaptionTextLimit = 255;

// The longest leading part of title of at most limit bytes that ends on a whole character:
// a lead byte of a double-byte code page (lead[byte]) is never kept without the byte after it.
std::string cutTitle(std::string_view title, std::size_t limit, const std::array<bool, 256>& lead);

// Spaces appended to a scrolling title: (limit - textWidth + 200) / spaceWidth when the limit
// is wider than the text, else 0. A non-positive space width gives 0.
int marqueeSpaceCount(int captionWidthLimit, int textWidth, int spaceWidth);

// Next position: pos + 1, wrapping to 1 past length.
int nextMarqueePos(int pos, int length);

// Characters from pos (1-based) to the end followed by the first pos - 1 characters; the text
// itself when pos is beyond its end or below 1.
std::string rotateCaption(std::string_view text, int pos);
// The same for UTF-16: a pos inside a surrogate pair starts at the pair's end, so no character
// is shown cut.
std::wstring rotateCaption(std::wstring_view text, int pos);

// Longest leading part of text whose measured width is at most limit (possibly empty).
std::string fitCaption(std::string_view text, int limit,
                       const std::function<int(std::string_view)>& measure);
// The same for UTF-16, never ending inside a surrogate pair.
std::wstring fitCaption(std::wstring_view text, int limit,
                        const std::function<int(std::wstring_view)>& measure);
// The longest leading part of a UTF-16 title of at most limit units that ends on a whole
// character: a surrogate pair is kept whole or not at all.
std::wstring cutTitle(std::wstring_view title, std::size_t limit);

}  // namespace kx
