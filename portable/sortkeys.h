// Sorting a big list by keys made once: a comparison function that folds case as it goes costs
// more than the listing it sorts. Each element's key is folded once into one buffer, and the sort
// compares the keys' first units as two numbers before it looks at the rest.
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
    // The key's units from first on as one number, a missing unit as 0: of two keys alike
    // before first, the one with the smaller head is the smaller; equal heads say nothing.
    // bytes packs 8 units a byte each, for keys whose units are all below 0x100.
    std::uint64_t head(std::size_t k, std::size_t first = 0, bool bytes = false) const {
        using Unsigned = std::make_unsigned_t<Unit>;
        const unsigned bits = bytes ? 8 : 8 * sizeof(Unit);
        const std::size_t count = 64 / bits;
        const View key = (*this)[k];
        std::uint64_t head = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            head <<= bits;
            if (i < key.size()) head |= static_cast<Unsigned>(key[i]);
        }
        return head;
    }
    // How many units head packs.
    static std::size_t headUnits(bool bytes) { return bytes ? 8 : 8 / sizeof(Unit); }
    // True when every unit of every key is below 0x100.
    bool bytesEach() const {
        using Unsigned = std::make_unsigned_t<Unit>;
        return std::all_of(units_.begin(), units_.end(),
                           [](Unit unit) { return static_cast<Unsigned>(unit) < 0x100; });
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
    // Two heads hold the first 16 units of most names whole (8 of names beyond Latin-1), so
    // the sort seldom looks at the keys themselves.
    struct Item {
        std::uint64_t head;
        std::uint64_t next;
        std::uint32_t element;
    };
    const bool bytes = keys.bytesEach();
    const std::size_t second = SortKeys<Unit>::headUnits(bytes);
    std::vector<Item> items;
    items.reserve(keys.size() > 0 ? keys.size() - 1 : 0);
    for (std::size_t k = 1; k < keys.size(); ++k)
        items.push_back({keys.head(k, 0, bytes), keys.head(k, second, bytes),
                         static_cast<std::uint32_t>(k)});
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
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
