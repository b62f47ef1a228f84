/*
 * Each name is appended to one shared text and only its end offset is recorded, so a name is read
 * back as the slice between two neighbouring offsets. Reordering builds a new list and renumbers
 * its aliases by the same order.
 */
#include "namelist.h"

#include <algorithm>

namespace kx {

// Two zero offsets make element 0 an empty name, so size() is 1 here and the first push_back
// becomes element 1.
void NameList::clear() {
    text_.clear();
    starts_.assign(2, 0);
}

void NameList::reserve(std::size_t names, std::size_t units) {
    starts_.reserve(names + 2);
    text_.reserve(units);
}

void NameList::push_back(std::wstring_view name) {
    text_.append(name);
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void NameList::shrink() {
    text_.shrink_to_fit();
    starts_.shrink_to_fit();
}

NameList NameList::permuted(const std::vector<std::uint32_t>& order) const {
    NameList out;
    out.reserve(order.size(), text_.size());
    for (const std::uint32_t k : order) out.push_back((*this)[k]);
    return out;
}

std::wstring_view nameOrAlias(const NameList& names, const Aliases& aliases, std::size_t element) {
    if (element >= names.size()) return {};
    if (!aliases.empty()) {
        // The binary search relies on aliases being sorted by element.
        const auto at = std::lower_bound(aliases.begin(), aliases.end(), element,
                                         [](const std::pair<std::uint32_t, std::wstring>& alias,
                                            std::size_t key) { return alias.first < key; });
        if (at != aliases.end() && at->first == element) return at->second;
    }
    return names[element];
}

void permuteAliases(Aliases& aliases, const std::vector<std::uint32_t>& order) {
    if (aliases.empty()) return;
    // Inverts order: with order {3, 1, 2}, place[3] is 1, so an alias of element 3 moves to 1.
    std::vector<std::uint32_t> place(order.size() + 1, 0);
    for (std::size_t j = 0; j < order.size(); ++j) {
        if (order[j] < place.size()) place[order[j]] = static_cast<std::uint32_t>(j + 1);
    }
    for (auto& alias : aliases) alias.first = alias.first < place.size() ? place[alias.first] : 0;
    // Renumbering can break the sorting that nameOrAlias searches by.
    std::sort(aliases.begin(), aliases.end());
}

}  // namespace kx
