/*
 * Breaks the picker's text arguments into their parts and joins folder and filter into a file
 * mask. Each parser is written once as a template, and the public overloads choose the character
 * type. The start specification goes through TQSPLITN first, and its other fields are derived from
 * the folder that gives.
 */
#include "startspec.h"

#include "textops.h"

namespace kx {
namespace {

// Built character by character, because a string literal would have one fixed character type.
template <class C>
std::basic_string<C> everyName() {
    return {C('*'), C('.'), C('*')};
}

template <class C>
std::basic_string<C> lastComponent(std::basic_string_view<C> folder) {
    const std::size_t last = folder.find_last_not_of(C('\\'));
    // Nothing but backslashes, or no text at all, has no last component.
    if (last == std::basic_string_view<C>::npos) return {};
    const std::basic_string_view<C> trimmed = folder.substr(0, last + 1);
    const std::size_t slash = trimmed.rfind(C('\\'));
    return std::basic_string<C>(
        slash == std::basic_string_view<C>::npos ? trimmed : trimmed.substr(slash + 1));
}

// "C:\DATA\*.BMP" gives folder "C:\DATA\", filter "*.BMP", search mask "C:\DATA\*.*" and current
// folder name "DATA". Text without a backslash is all filter, so a folder has to be passed with
// its trailing backslash.
template <class C>
BasicStartSpec<C> startSpec(std::basic_string_view<C> text) {
    BasicStartSpec<C> spec;
    TQSPLITN(text, spec.folder, spec.filterMask);
    if (spec.filterMask.empty()) spec.filterMask = everyName<C>();
    spec.searchMask = spec.folder + everyName<C>();
    // C is spelled out because it can't be deduced from a string that still has to convert to a
    // view.
    spec.currentFolderName = lastComponent<C>(spec.folder);
    return spec;
}

template <class C>
BasicInitialName<C> initialName(std::basic_string_view<C> nameInOut) {
    BasicInitialName<C> initial;
    // Only the first bar divides: "a|b|c" gives prefix "a" and name "b|c". For "|b" the prefix is
    // empty, and hasPrefix alone tells it from plain "b".
    const std::size_t bar = nameInOut.find(C('|'));
    if (bar == std::basic_string_view<C>::npos) {
        initial.name.assign(nameInOut);
        return initial;
    }
    initial.prefix.assign(nameInOut.substr(0, bar));
    initial.hasPrefix = true;
    initial.name.assign(nameInOut.substr(bar + 1));
    return initial;
}

template <class C>
BasicTitleRequest<C> title(std::basic_string_view<C> text) {
    BasicTitleRequest<C> request;
    // Just one "#" is taken off, so "##A" scrolls with the caption "#A".
    if (!text.empty() && text.front() == C('#')) {
        request.marquee = true;
        text.remove_prefix(1);
    }
    request.caption.assign(text);
    return request;
}

template <class C>
std::basic_string<C> fileMask(std::basic_string_view<C> searchMask,
                              std::basic_string_view<C> filterMask) {
    // A search mask always ends in "*.*"; a shorter one loses everything rather than more.
    const std::size_t keep = searchMask.size() >= 3 ? searchMask.size() - 3 : 0;
    // "C:\DATA\*.*" with filter "*.BMP" becomes "C:\DATA\*.BMP".
    std::basic_string<C> mask(searchMask.substr(0, keep));
    mask += filterMask;
    return mask;
}

}  // namespace

StartSpec parseStartSpec(std::string_view text) { return startSpec(text); }
WideStartSpec parseStartSpec(std::wstring_view text) { return startSpec(text); }
std::string lastFolderComponent(std::string_view folder) { return lastComponent(folder); }
std::wstring lastFolderComponent(std::wstring_view folder) { return lastComponent(folder); }
InitialName parseInitialName(std::string_view text) { return initialName(text); }
WideInitialName parseInitialName(std::wstring_view text) { return initialName(text); }
TitleRequest parseTitle(std::string_view text) { return title(text); }
WideTitleRequest parseTitle(std::wstring_view text) { return title(text); }
std::string composeFileMask(std::string_view searchMask, std::string_view filterMask) {
    return fileMask(searchMask, filterMask);
}
std::wstring composeFileMask(std::wstring_view searchMask, std::wstring_view filterMask) {
    return fileMask(searchMask, filterMask);
}

}  // namespace kx
