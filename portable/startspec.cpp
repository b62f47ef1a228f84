/*
 * Breaks the picker's text inputs into their fields and builds file masks from them, using only
 * the strings passed in. The search mask that parseStartSpec builds ends in three fixed
 * characters, and composeFileMask relies on that when it swaps them for a filter.
 */
#include "startspec.h"

#include "textops.h"

namespace kx {

StartSpec parseStartSpec(std::string_view startSpec) {
    StartSpec spec;
    // "C:\DATA\*.bmp" gives folder "C:\DATA\", filter "*.bmp", search mask "C:\DATA\*.*" and
    // current folder "DATA".
    TQSPLITN(startSpec, spec.folder, spec.filterMask);
    if (spec.filterMask.empty()) spec.filterMask = "*.*";
    spec.searchMask = spec.folder + "*.*";
    spec.currentFolderName = lastFolderComponent(spec.folder);
    return spec;
}

std::string lastFolderComponent(std::string_view folder) {
    const std::size_t last = folder.find_last_not_of('\\');
    if (last == std::string_view::npos) return {};
    const std::string_view trimmed = folder.substr(0, last + 1);
    const int slash = TQINSTRB(-1, trimmed, "\\");
    // The 1-based position of the backslash is also the 0-based index of the character after it:
    // in "C:\DATA\PICS" it is 8, where "PICS" starts.
    return std::string(slash == 0 ? trimmed : trimmed.substr(static_cast<std::size_t>(slash)));
}

InitialName parseInitialName(std::string_view nameInOut) {
    InitialName initial;
    const std::size_t bar = nameInOut.find('|');
    if (bar == std::string_view::npos) {
        initial.name.assign(nameInOut);
        return initial;
    }
    initial.prefix.assign(nameInOut.substr(0, bar));
    initial.hasPrefix = true;
    // Later bars stay in the name: "a|b|c" gives "a" and "b|c". For "|b" the prefix is empty, and
    // only hasPrefix tells that from a text without a bar.
    initial.name.assign(nameInOut.substr(bar + 1));
    return initial;
}

TitleRequest parseTitle(std::string_view title) {
    TitleRequest request;
    if (!title.empty() && title.front() == '#') {
        request.marquee = true;
        title.remove_prefix(1);
    }
    request.caption.assign(title);
    return request;
}

std::string composeFileMask(std::string_view searchMask, std::string_view filterMask) {
    // A search mask always ends in "*.*"; a shorter one loses everything rather than more.
    const std::size_t keep = searchMask.size() >= 3 ? searchMask.size() - 3 : 0;
    std::string mask(searchMask.substr(0, keep));
    mask += filterMask;
    return mask;
}

}  // namespace kx
