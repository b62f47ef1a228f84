// Normalisers of the two extension-list settings.
#pragma once
#include <string>
#include <string_view>

namespace kx {

// Excluded list, given with "|" separators: trailing bars removed, exactly one appended.
std::string normaliseExcludedExtensions(std::string_view given);

// Included list, given as a run of dotted extensions (".GIF.BMP"): rebuilt as ".GIF|.BMP|".
std::string normaliseIncludedExtensions(std::string_view given);

}  // namespace kx
