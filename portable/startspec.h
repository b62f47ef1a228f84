// Parsing of the picker's start specification and initial name.
#pragma once
#include <string>
#include <string_view>

namespace kx {

struct StartSpec {
    std::string folder;             // folder part, trailing backslash kept ("" when none)
    std::string filterMask;         // name part, "*.*" when empty
    std::string searchMask;         // folder + "*.*"
    std::string currentFolderName;  // last component of folder ("C:" for "C:\")
};
StartSpec parseStartSpec(std::string_view startSpec);

// The last component of a folder: trailing backslashes dropped, then the text after the last
// remaining backslash. "C:\DATA\PICS\" -> "PICS", "C:\" -> "C:", "" -> "".
std::string lastFolderComponent(std::string_view folder);

struct InitialName {
    std::string prefix;      // text before the first "|"
    bool hasPrefix = false;  // the text held a "|"
    std::string name;        // text after the first "|", or the whole text
};
InitialName parseInitialName(std::string_view nameInOut);

// Title: a first "#" is dropped and asks for the scrolling title.
struct TitleRequest {
    std::string caption;
    bool marquee = false;
};
TitleRequest parseTitle(std::string_view title);

// searchMask without its last three characters ("*.*") followed by filterMask.
std::string composeFileMask(std::string_view searchMask, std::string_view filterMask);

}  // namespace kx
