#pragma once
// The pins of one part in the order the document lists them: each key once, in key order
// (schematic/key_order.h), held by the pin that comes last of those listed under it. The paths
// that take the common shapes of keys in one sort are in pin_key_order.cpp, which says what they
// gain and which tests hold them equal to the general way.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schematic/key_order_sort.h"
#include "schematic/pin_order.h"

namespace wirebrief {

// A pin of a part as its nets list it: its number, the key it is listed under (its name, or its
// number), the rank of its net in the key order of net names.
struct PinEntry {
    PinNumberKey num;
    std::string_view key;
    uint32_t netRank;
};

// Pin order: pin-number order, then the net's rank (so that of one pin listed in several nets
// the net last in key order comes last and wins), then the raw pin number. A total order.
bool pinEntryLess(const PinEntry& a, const PinEntry& b);

// Reuses its working room from one part to the next. Not thread-safe: one per thread.
class PinKeyOrder {
public:
    // The positions of the entries that the part lists, in key order of their keys: of the
    // entries of one key, the last in pin order.
    const std::vector<uint32_t>& winners(std::span<const PinEntry> entries);

private:
    bool bySimpleKeys(std::span<const PinEntry> entries);
    bool byAsciiKeys(std::span<const PinEntry> entries);
    void byAnyKeys(std::span<const PinEntry> entries);
    // From order_, sorted by key and within a key in pin order, keeps the last of each key.
    void keepLastOfEachKey(std::span<const PinEntry> entries);

    struct Form {
        uint64_t head;  // the first eight bytes, big-endian
        uint32_t at, length;
    };
    std::vector<uint32_t> order_;
    std::vector<uint32_t> winners_;
    std::vector<key_order_detail::SimpleKey> simple_;
    std::string forms_;
    std::vector<Form> formOf_;
    std::vector<std::pair<std::string_view, uint32_t>> byKey_;
    std::vector<std::string_view> keys_;
    std::vector<uint32_t> kept_;
    KeyOrderSorter sorter_;
};

}  // namespace wirebrief
