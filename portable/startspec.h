// Parsing of the picker's start specification and initial name, in bytes or in UTF-16.
#pragma once
#include <string>
#include <string_view>

namespace kx {

template <class C>
struct BasicStartSpec {
    std::basic_string<C> folder;             // folder part, trailing backslash kept ("" when none)
    std::basic_string<C> filterMask;         // name part, "*.*" when empty
    std::basic_string<C> searchMask;         // folder + "*.*"
    std::basic_string<C> currentFolderName;  // last component of folder ("C:" for "C:\")
};
using StartSpec = BasicStartSpec<char>;
using WideStartSpec = BasicStartSpec<wchar_t>;

StartSpec parseStartSpec(std::string_view startSpec);
WideStartSpec parseStartSpec(std::wstring_view startSpec);

// The last component of a folder: trailing backslashes dropped, then the text after the last
// remaining backslash. "C:\DATA\PICS\" -> "PICS", "C:\" -> "C:", "" -> "".
std::string lastFolderComponent(std::string_view folder);
std::wstring lastFolderComponent(std::wstring_view folder);

template <class C>
struct BasicInitialName {
    std::basic_string<C> prefix;  // text before the first "|"
    bool hasPrefix = false;       // the text held a "|"
    std::basic_string<C> name;    // text after the first "|", or the whole text
};
using InitialName = BasicInitialName<char>;
using WideInitialName = BasicInitialName<wchar_t>;

InitialName parseInitialName(std::string_view nameInOut);
WideInitialName parseInitialName(std::wstring_view nameInOut);

// Title: a first "#" is dropped and asks for the scrolling title.
template <class C>
struct BasicTitleRequest {
    std::basic_string<C> caption;
    bool marquee = false;
};
using TitleRequest = BasicTitleRequest<char>;
using WideTitleRequest = BasicTitleRequest<wchar_t>;

TitleRequest parseTitle(std::string_view title);
WideTitleRequest parseTitle(std::wstring_view title);

// searchMask without its last three characters ("*.*") followed by filterMask.
std::string composeFileMask(std::string_view searchMask, std::string_view filterMask);
std::wstring composeFileMask(std::wstring_view searchMask, std::wstring_view filterMask);

}  // namespace kx
