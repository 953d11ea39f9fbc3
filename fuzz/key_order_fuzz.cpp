// Sorting in key order and in pin-number order on any texts: the sort stays in bounds and ends,
// returns a permutation, and its result does not depend on the order of its input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "schematic/key_order.h"
#include "schematic/key_order_sort.h"
#include "schematic/pin_order.h"
#include "schematic/safe_sort.h"

using namespace wirebrief;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keys are the input split at 0xFF bytes; the same keys with 0x0A split too give a second set.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> keys;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || static_cast<unsigned char>(text[i]) == 0xFF) {
            keys.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<std::string_view> sorted = keys;
    sortInKeyOrder(sorted);
    std::vector<std::string_view> reversed(keys.rbegin(), keys.rend());
    sortInKeyOrder(reversed);
    if (sorted != reversed) std::abort();
    std::vector<std::string_view> a = sorted, b = keys;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) std::abort();

    // The raw comparison, inconsistent or not, must still give a permutation.
    std::vector<std::string_view> raw = keys;
    safeSort(raw, [](std::string_view x, std::string_view y) { return compareKeyOrder(x, y) < 0; });
    std::sort(raw.begin(), raw.end());
    if (raw != b) std::abort();
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        int xy = compareKeyOrder(keys[i], keys[i + 1]);
        int yx = compareKeyOrder(keys[i + 1], keys[i]);
        if (xy != -yx) std::abort();  // antisymmetric at least
    }

    // Without bytes outside ASCII the key order must be a strict weak ordering: check the sorted
    // list pairwise (the sort above relies on it for texts of that kind).
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) == 0xFF; });
    if (ascii && sorted.size() <= 64) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            for (std::size_t j = i + 1; j < sorted.size(); ++j) {
                if (keyOrderLess(sorted[j], sorted[i])) std::abort();
            }
        }
    }
    // ASCII keys are sorted by their sort forms, which must compare as the key order does.
    if (ascii) {
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            std::string x, y;
            key_order_detail::appendAsciiSortForm(keys[i], x);
            key_order_detail::appendAsciiSortForm(keys[i + 1], y);
            if (keys[i] != keys[i + 1] && (x < y) != keyOrderLess(keys[i], keys[i + 1])) std::abort();
        }
    }

    std::vector<PinNumberKey> pins;
    for (std::string_view k : keys) pins.emplace_back(k);
    std::sort(pins.begin(), pins.end(),
              [](const PinNumberKey& x, const PinNumberKey& y) { return comparePinNumbers(x, y) < 0; });
    for (std::size_t i = 0; i + 1 < pins.size(); ++i) {
        if (comparePinNumbers(pins[i + 1], pins[i]) < 0) std::abort();
    }
    return 0;
}
