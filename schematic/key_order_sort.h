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

// Keys of the commonest shapes in two words ("R12", "TP_3", "N$1207", "GND", "7"): at most eight
// ASCII characters that are neither digits nor NUL, then at most seventeen ASCII digits. Two
// such keys compare in key order exactly as (head, tail) do: the head holds the characters
// big-endian, each letter with its high bit set (other characters come before runs of digits,
// which come before letters), then 0x80 where digits follow or 0 where the key ends, zeros after;
// the tail holds 0 for no digits, else a set high bit, the value and the number of digits.
struct PackedKey {
    uint64_t head = 0, tail = 0;
    uint32_t position = 0;  // of the key among the keys sorted
};

// Packs a key of that shape; false for any other key.
bool packKey(std::string_view text, PackedKey& key);

// The sort form of a key made of ASCII characters only: two such keys compare bytewise by their
// sort forms exactly as they compare in key order. writeAsciiSortForm writes it at `out`, which
// has room for asciiSortFormRoom(key.size()) bytes, and returns where it ends.
constexpr std::size_t asciiSortFormRoom(std::size_t size) { return size + 11 * ((size + 1) / 2) + 1; }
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
    bool sortPackedKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order);
    void radixSortPacked();
    void sortAsciiKeys(std::span<const std::string_view> keys, std::vector<uint32_t>& order);

    struct Form {
        uint64_t head, next;  // the first sixteen bytes, big-endian: most comparisons end here
        uint32_t at, length;
        uint32_t position;  // of the key among the keys sorted
    };
    // From this many packed keys on, a radix sort (fewer: std::sort).
    static constexpr std::size_t kRadixFrom = 1024;
    BlockVector<key_order_detail::PackedKey> packed_, spare_;
    BlockVector<char> forms_;
    BlockVector<Form> sortedForms_;
};

}  // namespace wirebrief
