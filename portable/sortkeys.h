// Sorting a big list by keys made once: a comparison function that folds case as it goes costs
// more than the listing it sorts. Each element's key is folded once into one buffer, and the sort
// compares the keys' first units as one number before it looks at the rest.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kx {

// The keys of a list's elements, by element. A key is compared unit by unit as unsigned
// numbers, a key before every longer key it begins (a string's compare: char compares as
// unsigned char).
template <class Unit>
class SortKeys {
public:
    using View = std::basic_string_view<Unit>;
    SortKeys() { starts_.push_back(0); }
    void reserve(std::size_t keys, std::size_t units) {
        starts_.reserve(keys + 1);
        units_.reserve(units);
    }
    void push_back(View key) {
        units_.append(key);
        starts_.push_back(static_cast<std::uint32_t>(units_.size()));
    }
    // The key's units are appended by the caller, then closed.
    void append(Unit unit) { units_.push_back(unit); }
    void close() { starts_.push_back(static_cast<std::uint32_t>(units_.size())); }
    std::size_t size() const { return starts_.size() - 1; }
    View operator[](std::size_t k) const {
        return View(units_).substr(starts_[k], starts_[k + 1] - starts_[k]);
    }
    // The key's first units as one number, a missing unit as 0: of two keys, the one with the
    // smaller head is the smaller; equal heads say nothing.
    std::uint64_t head(std::size_t k) const {
        constexpr std::size_t kUnits = sizeof(std::uint64_t) / sizeof(Unit);
        constexpr unsigned kBits = 8 * sizeof(Unit);
        using Unsigned = std::make_unsigned_t<Unit>;
        const View key = (*this)[k];
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < kUnits; ++i) {
            head <<= kBits;
            if (i < key.size()) head |= static_cast<Unsigned>(key[i]);
        }
        return head;
    }

private:
    std::basic_string<Unit> units_;
    std::vector<std::uint32_t> starts_;
};

// The order of elements 1.. of a list (element 0 stays first; order[j] is the element that goes
// to place j + 1) by keys, then, for equal keys, by ties when given, then by element: the order
// a stable sort by the same comparison gives.
template <class Unit>
std::vector<std::uint32_t> keyedOrder(const SortKeys<Unit>& keys,
                                      const SortKeys<Unit>* ties = nullptr) {
    struct Item {
        std::uint64_t head;
        std::uint32_t element;
    };
    std::vector<Item> items;
    items.reserve(keys.size() > 0 ? keys.size() - 1 : 0);
    for (std::size_t k = 1; k < keys.size(); ++k)
        items.push_back({keys.head(k), static_cast<std::uint32_t>(k)});
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        if (const int c = keys[a.element].compare(keys[b.element]); c != 0) return c < 0;
        if (ties) {
            if (const int c = (*ties)[a.element].compare((*ties)[b.element]); c != 0) return c < 0;
        }
        return a.element < b.element;
    });
    std::vector<std::uint32_t> order;
    order.reserve(items.size());
    for (const Item& item : items) order.push_back(item.element);
    return order;
}

}  // namespace kx
