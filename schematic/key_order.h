#pragma once
// The order of the keys of the document's mappings: texts compared character by character,
// letters by code point, runs of digits by their value ("C2" < "C10" < "R1"). Each byte that is
// not part of valid UTF-8 counts as U+FFFD; digits outside ASCII make the order inconsistent on
// some sets of keys, so sorting never relies on it being a strict weak order.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace wirebrief {

// -1 when a comes first, 1 when b comes first, 0 when the order ties them (only texts whose
// differences are bytes that are not valid UTF-8, all of which count as U+FFFD).
int compareKeyOrder(std::string_view a, std::string_view b);

// The order used for sorting: compareKeyOrder, with ties decided by the raw bytes.
bool keyOrderLess(std::string_view a, std::string_view b);

// The positions of the keys in key order. The result depends only on the set of keys, never on
// the order in which they are given, also where the key order is not a consistent order.
// (schematic/key_order_sort.cpp: the sort paths.)
std::vector<uint32_t> keyOrderPermutation(std::span<const std::string_view> keys);

// Sorts items into key order of their keys: `keyOf(item)` gives an item's key as a
// std::string_view (by default, the item is its key).
template <class T, class KeyOf = std::identity>
void sortInKeyOrder(std::vector<T>& items, KeyOf keyOf = {}) {
    std::vector<std::string_view> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(keyOf(item));
    const std::vector<uint32_t> order = keyOrderPermutation(keys);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (uint32_t at : order) sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

}  // namespace wirebrief
