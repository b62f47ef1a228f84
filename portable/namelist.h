// Names kept compactly: a big folder's listing lives as long as its picker, so every name of a
// list shares one UTF-16 buffer and costs one offset beside its characters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class NameList {
public:
    // Element 0 is the empty name, as the lists' arrays keep it.
    NameList() { clear(); }
    void clear();
    void reserve(std::size_t names, std::size_t units);
    void push_back(std::wstring_view name);
    // Frees what the growth left spare.
    void shrink();
    std::size_t size() const { return starts_.size() - 1; }
    std::wstring_view operator[](std::size_t k) const {
        return std::wstring_view(text_).substr(starts_[k], starts_[k + 1] - starts_[k]);
    }
    // The units of every name together.
    std::size_t units() const { return text_.size(); }
    bool operator==(const NameList& other) const {
        return text_ == other.text_ && starts_ == other.starts_;
    }
    // The names from element 1 on put in order (element 0 stays first): order[j] is the
    // element that goes to place j + 1.
    NameList permuted(const std::vector<std::uint32_t>& order) const;

private:
    std::wstring text_;
    std::vector<std::uint32_t> starts_;  // name k starts at starts_[k]; one start past the end
};

// Names given under another name than a list shows, by element, sorted by element; the few
// entries of a big list that have one cost a pair each.
using Aliases = std::vector<std::pair<std::uint32_t, std::wstring>>;
// The alias of element, or its name in names.
std::wstring_view nameOrAlias(const NameList& names, const Aliases& aliases, std::size_t element);
// The aliases of a list put in the order of NameList::permuted(order).
void permuteAliases(Aliases& aliases, const std::vector<std::uint32_t>& order);

}  // namespace kx
