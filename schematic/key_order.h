#pragma once
// The order of the keys of the document's mappings: texts compared character by character,
// letters by code point, runs of digits by their value ("C2" < "C10" < "R1").

#include <algorithm>
#include <string_view>
#include <vector>

#include "schematic/safe_sort.h"

namespace wirebrief {

// -1 when a comes first, 1 when b comes first, 0 when the order ties them (only texts whose
// differences are bytes that are not valid UTF-8, all of which count as U+FFFD).
int compareKeyOrder(std::string_view a, std::string_view b);

// The order used for sorting: compareKeyOrder, with ties decided by the raw bytes.
bool keyOrderLess(std::string_view a, std::string_view b);

// Sorts texts into key order. The result depends only on the set of texts, never on the order
// in which they are given, also where the key order is not a consistent order.
void sortInKeyOrder(std::vector<std::string_view>& keys);

// The same for items that carry their key: `keyOf(item)` gives it as a std::string_view. The
// keys must be unique.
template <class T, class KeyOf>
void sortInKeyOrder(std::vector<T>& items, KeyOf keyOf) {
    std::sort(items.begin(), items.end(), [&](const T& x, const T& y) { return keyOf(x) < keyOf(y); });
    safeSort(items, [&](const T& x, const T& y) { return keyOrderLess(keyOf(x), keyOf(y)); });
}

}  // namespace wirebrief
