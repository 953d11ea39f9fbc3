#pragma once
// The pins of one part in the order the document lists them: each key once, in key order
// (schematic/key_order.h), held by the pin that comes last of those listed under it.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "schematic/key_order_sort.h"
#include "schematic/pin_assignment.h"
#include "schematic/pin_order.h"

namespace wirebrief {

// A pin of a part as its nets list it: its number, the key it is listed under (its name, or its
// number), the rank of its net in the key order of net names.
struct PinEntry {
    PinNumberKey num;
    std::string_view key;
    uint32_t netRank;
};

// Reuses its working room from one part to the next. Not thread-safe: one per thread.
class PinKeyOrder {
public:
    // The positions of the entries that the part lists, in key order of their keys: of the
    // entries of one key, the last in pin order (pin-number order, then the net's rank: of one
    // pin listed in several nets, the net last in key order wins; then the raw pin number).
    const std::vector<uint32_t>& winners(std::span<const PinEntry> entries);

    // The same for the uses of a part without pin names, whose keys are their pin numbers, when
    // every number is decimal without leading zeros or every one a packed key
    // (key_order_sort.h); nothing otherwise. Two uses of one number are then the same pin, and
    // pin order between them is their nets' order alone: no entries to build. Held to the
    // entries' path by Merge.UnnamedPinsAsTheEntriesPath.
    const std::vector<uint32_t>* winnersOfUnnamed(std::span<const PinAssignment::PinUse> uses);

private:
    // A pin's key read as a number (or a pair of them) that orders the keys as the key order does
    // and is equal exactly when they are, with its entry.
    template <class Key>
    struct KeyedEntry {
        Key key;
        uint32_t at;
    };
    // The winners when readKey(i, key) reads every key of `count`, entries of one key in
    // `pinLess` order; false as soon as one cannot be read.
    template <class Key, class ReadKey, class PinLess>
    bool keyedWinners(std::vector<KeyedEntry<Key>>& keyed, std::size_t count, ReadKey readKey, PinLess pinLess);

    std::vector<KeyedEntry<uint64_t>> numbered_;
    std::vector<KeyedEntry<std::pair<uint64_t, uint64_t>>> packed_;  // head and tail of packed keys
    std::vector<std::string_view> keys_;
    std::vector<uint32_t> order_;
    std::vector<uint32_t> winners_;
    KeyOrderSorter sorter_;
};

}  // namespace wirebrief
