// Normalisers of the two extension-list settings.
//
// A list is normalised in the form it was set in: bytes of the ANSI code page, or UTF-16 units
// (wchar_t is UTF-16 on Windows; the char16_t forms serve the portable tests). The rule works
// unit by unit and touches only "|" and ".", so the case of letters is never changed, in either
// form. So for text a single-byte code page carries, normalising wide and then converting to the
// page (without best-fit, which could make a bar of U+FF5C) gives the ANSI result of the
// converted text. Full-width bars and stops, surrogates and every other unit outside ASCII are
// ordinary characters, also where a unit's low byte is that of "|" or ".".
#pragma once
#include <string>
#include <string_view>

namespace kx {

// Excluded list, given with "|" separators: trailing bars removed, exactly one appended.
std::string normaliseExcludedExtensions(std::string_view given);
std::u16string normaliseExcludedExtensions(std::u16string_view given);
std::wstring normaliseExcludedExtensions(std::wstring_view given);

// Included list, given as a run of dotted extensions (".GIF.BMP"): rebuilt as ".GIF|.BMP|".
std::string normaliseIncludedExtensions(std::string_view given);
std::u16string normaliseIncludedExtensions(std::u16string_view given);
std::wstring normaliseIncludedExtensions(std::wstring_view given);

}  // namespace kx
