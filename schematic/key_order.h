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

// Keys of the commonest shape — ASCII letters, then at most 18 ASCII digits ("R12", "GND",
// "PA0", "7") — compare in key order exactly as the tuple (letters bytewise, no digits first,
// value of the digits, number of digits) does: a strict weak ordering that needs no decoding and
// no digit-run arithmetic per comparison.
struct SimpleKey {
    std::string_view letters;
    uint64_t value = 0;
    int digits = -1;  // -1: no digits
};

// Splits a key of the simple shape; false for any other key.
inline bool splitSimpleKey(std::string_view text, SimpleKey& key) {
    std::size_t i = 0;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) ++i;
    key.letters = text.substr(0, i);
    key.value = 0;
    key.digits = i == text.size() ? -1 : static_cast<int>(text.size() - i);
    if (text.size() - i > 18) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        key.value = key.value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return true;
}

inline bool simpleKeyLess(const SimpleKey& a, const SimpleKey& b) {
    if (int c = a.letters.compare(b.letters); c != 0) return c < 0;
    if (a.digits < 0 || b.digits < 0) return a.digits < b.digits;
    if (a.value != b.value) return a.value < b.value;
    return a.digits < b.digits;
}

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

// Appends the sort form of a key made of ASCII characters only: two such keys compare bytewise
// by their sort forms exactly as they compare in key order.
void appendAsciiSortForm(std::string_view key, std::string& out);

inline constexpr std::size_t kSmallSort = 16;

}  // namespace key_order_detail

// The same for items that carry their key: `keyOf(item)` gives it as a std::string_view. The
// keys must be unique.
template <class T, class KeyOf>
void sortInKeyOrder(std::vector<T>& items, KeyOf keyOf) {
    namespace detail = key_order_detail;
    const std::size_t n = items.size();
    if (n <= detail::kSmallSort) {
        // Simple keys: one sort by the tuple, which is the key order for them.
        detail::SimpleKey split[detail::kSmallSort];
        bool simple = true;
        for (std::size_t i = 0; i < n && simple; ++i) simple = detail::splitSimpleKey(keyOf(items[i]), split[i]);
        if (simple) {
            uint8_t order[detail::kSmallSort];
            for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<uint8_t>(i);
            std::sort(order, order + n, [&](uint8_t x, uint8_t y) { return detail::simpleKeyLess(split[x], split[y]); });
            std::vector<T> sorted;
            sorted.reserve(n);
            for (std::size_t i = 0; i < n; ++i) sorted.push_back(std::move(items[order[i]]));
            items = std::move(sorted);
            return;
        }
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
