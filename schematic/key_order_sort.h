#pragma once
// The pieces of the key order's fast sort paths that the tests hold equal to the comparator
// (schematic/key_order_sort.cpp says what each path gains).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wirebrief::key_order_detail {

// Sets of at most this many keys may take the simple-key path.
inline constexpr std::size_t kSmallSort = 16;

// Keys of the commonest shape — ASCII letters, then at most 18 ASCII digits ("R12", "GND", "PA0",
// "7") — compare in key order exactly as the tuple (letters bytewise, no digits first, value of
// the digits, number of digits) does: a strict weak ordering that needs no decoding and no
// digit-run arithmetic per comparison.
struct SimpleKey {
    std::string_view letters;
    uint64_t value = 0;
    int digits = -1;  // -1: no digits
};

// Splits a key of the simple shape; false for any other key.
bool splitSimpleKey(std::string_view text, SimpleKey& key);

bool simpleKeyLess(const SimpleKey& a, const SimpleKey& b);

// Appends the sort form of a key made of ASCII characters only: two such keys compare bytewise
// by their sort forms exactly as they compare in key order.
void appendAsciiSortForm(std::string_view key, std::string& out);

}  // namespace wirebrief::key_order_detail
