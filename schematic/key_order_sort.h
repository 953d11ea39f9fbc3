#pragma once
// The sort paths of the key order (schematic/key_order_sort.cpp says what each path gains), and
// the pieces of them that the tests hold equal to the comparator.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/block_vector.h"

namespace wirebrief {

namespace key_order_detail {

// Keys of the commonest shape — ASCII letters, then at most 18 ASCII digits ("R12", "GND", "PA0",
// "7") — compare in key order exactly as the tuple (letters bytewise, no digits first, value of
// the digits, number of digits) does: a strict weak ordering that needs no decoding and no
// digit-run arithmetic per comparison.
struct SimpleKey {
    std::string_view letters;
    uint64_t head = 0;  // the first eight letters, big-endian, zeros after: most comparisons end here
    uint64_t value = 0;
    int digits = -1;  // -1: no digits
};

// Splits a key of the simple shape; false for any other key.
bool splitSimpleKey(std::string_view text, SimpleKey& key);

// -1, 0 or 1: the tuple order; 0 exactly when the two keys are the same text.
inline int compareSimpleKeys(const SimpleKey& a, const SimpleKey& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if (a.letters.size() > 8 || b.letters.size() > 8) {
        if (const int c = a.letters.compare(b.letters); c != 0) return c < 0 ? -1 : 1;
    }
    if (a.digits != b.digits && (a.digits < 0 || b.digits < 0)) return a.digits < b.digits ? -1 : 1;
    if (a.value != b.value) return a.value < b.value ? -1 : 1;
    return a.digits == b.digits ? 0 : (a.digits < b.digits ? -1 : 1);
}
inline bool simpleKeyLess(const SimpleKey& a, const SimpleKey& b) { return compareSimpleKeys(a, b) < 0; }

// The sort form of a key made of ASCII characters only: two such keys compare bytewise by their
// sort forms exactly as they compare in key order. writeAsciiSortForm writes it at `out`, which
// has room for asciiSortFormRoom(key.size()) bytes, and returns where it ends.
constexpr std::size_t asciiSortFormRoom(std::size_t size) { return 2 * size + 9 * ((size + 1) / 2) + 1; }
char* writeAsciiSortForm(std::string_view key, char* out);
inline void appendAsciiSortForm(std::string_view key, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + asciiSortFormRoom(key.size()));
    out.resize(static_cast<std::size_t>(writeAsciiSortForm(key, out.data() + at) - out.data()));
}

}  // namespace key_order_detail

// Sorts sets of keys into key order (schematic/key_order.h), reusing its working room from one
// set to the next. Not thread-safe: one sorter per thread.
class KeyOrderSorter {
public:
    // Fills `order` with the positions of the keys in key order. The result depends only on the
    // set of keys, never on the order in which they are given.
    void sort(std::span<const std::string_view> keys, std::vector<uint32_t>& order);

private:
    bool sortSimpleKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order);
    void sortAsciiKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order);

    struct Form {
        uint64_t head, next;  // the first sixteen bytes, big-endian: most comparisons end here
        uint32_t at, length;
        uint32_t key;
    };
    // A simple key of at most eight letters and seventeen digits, its tuple in two words: the
    // letters' head, then no digits before digits, the value and the number of digits.
    struct PackedKey {
        uint64_t head, tail;
        uint32_t key;
    };
    BlockVector<key_order_detail::SimpleKey> simple_;
    BlockVector<PackedKey> packed_;
    BlockVector<char> forms_;
    BlockVector<Form> sortedForms_;
};

}  // namespace wirebrief
