#pragma once
// The order of the keys of the document's mappings: texts compared character by character,
// letters by code point, runs of digits by their value ("C2" < "C10" < "R1").

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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

namespace key_order_detail {

// A key for sorting: its text (copied into one buffer shared by all keys, so that comparisons
// read neighbouring memory rather than texts scattered over the heap), its first eight bytes as a
// big-endian number for quick byte comparisons, and the position of its item.
struct SortKey {
    uint64_t head = 0;
    std::string_view text;
    uint32_t index = 0;
};

uint64_t headOf(std::string_view text);

// Bytes first, then key order, as sortInKeyOrder does.
void sortKeys(std::vector<SortKey>& keys);

inline constexpr std::size_t kSmallSort = 16;

}  // namespace key_order_detail

// The same for items that carry their key: `keyOf(item)` gives it as a std::string_view. The
// keys must be unique.
template <class T, class KeyOf>
void sortInKeyOrder(std::vector<T>& items, KeyOf keyOf) {
    namespace detail = key_order_detail;
    const std::size_t n = items.size();
    if (n <= detail::kSmallSort) {
        std::sort(items.begin(), items.end(), [&](const T& x, const T& y) { return keyOf(x) < keyOf(y); });
        safeSort(items, [&](const T& x, const T& y) { return keyOrderLess(keyOf(x), keyOf(y)); });
        return;
    }
    std::size_t total = 0;
    for (const T& item : items) total += keyOf(item).size();
    std::string buffer;
    buffer.reserve(total);
    std::vector<detail::SortKey> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view key = keyOf(items[i]);
        const std::size_t at = buffer.size();
        buffer.append(key);  // within the reserved size: earlier views stay valid
        keys.push_back({detail::headOf(key), std::string_view(buffer.data() + at, key.size()), static_cast<uint32_t>(i)});
    }
    detail::sortKeys(keys);
    std::vector<T> sorted;
    sorted.reserve(n);
    for (const detail::SortKey& key : keys) sorted.push_back(std::move(items[key.index]));
    items = std::move(sorted);
}

}  // namespace wirebrief
