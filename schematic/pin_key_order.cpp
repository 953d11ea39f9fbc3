// The order of one part's pins (pin_key_order.h): the keys are put in key order once, by the
// sorter's paths for their shapes (schematic/key_order_sort.h); then one pass over each run of
// equal keys keeps the entry last in pin order.
//
// Most parts' keys are plain pin numbers ("1", "2", ... "144"). Decimal numbers without leading
// zeros stand in key order by their values, and two of them are the same key exactly when their
// values are equal: those parts take one small sort by value and pin order, without the sorter,
// in about half the work. Kept equal to the sorter's paths by the
// family of numbered pins in Merge.EveryShapeOfPinKeysSortsAsTheGeneralPath
// (tests/unit/merge_test.cpp).
#include "schematic/pin_key_order.h"

#include <algorithm>

namespace wirebrief {
namespace {

// A decimal number without leading zeros ("0", "7", "144") of at most 18 digits, read into `value`.
inline bool readPlainNumber(std::string_view key, uint64_t& value) {
    if (key.empty() || key.size() > 18 || (key[0] == '0' && key.size() > 1)) return false;
    value = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Pin order: pin-number order, then the net's rank (so that of one pin listed in several nets
// the net last in key order comes last and wins), then the raw pin number. A total order.
bool pinEntryLess(const PinEntry& a, const PinEntry& b) {
    const int c = comparePinNumbers(a.num, b.num);
    if (c != 0) return c < 0;
    if (a.netRank != b.netRank) return a.netRank < b.netRank;
    return a.num.text < b.num.text;
}

}  // namespace

template <class Key, class ReadKey, class PinLess>
bool PinKeyOrder::keyedWinners(std::vector<KeyedEntry<Key>>& keyed, std::size_t count, ReadKey readKey, PinLess pinLess) {
    keyed.clear();
    for (uint32_t at = 0; at < count; ++at) {
        Key key{};
        if (!readKey(at, key)) return false;
        keyed.push_back(KeyedEntry<Key>{key, at});
    }
    std::sort(keyed.begin(), keyed.end(), [&](const KeyedEntry<Key>& a, const KeyedEntry<Key>& b) {
        return a.key != b.key ? a.key < b.key : pinLess(a.at, b.at);
    });
    // Of each run of one key, the last entry wins.
    winners_.clear();
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i + 1 == keyed.size() || keyed[i + 1].key != keyed[i].key) winners_.push_back(keyed[i].at);
    }
    return true;
}

const std::vector<uint32_t>* PinKeyOrder::winnersOfUnnamed(std::span<const PinAssignment::PinUse> uses) {
    const auto netLess = [&](uint32_t a, uint32_t b) { return uses[a].netRank() < uses[b].netRank(); };
    const auto readNumber = [&](uint32_t at, uint64_t& value) { return readPlainNumber(uses[at].pin(), value); };
    if (keyedWinners(numbered_, uses.size(), readNumber, netLess)) return &winners_;
    // Ball grids and the like ("A1", "AB22", "MH1"): packed keys, equal exactly when their texts
    // are, taken as the numbers are.
    const auto readPacked = [&](uint32_t at, std::pair<uint64_t, uint64_t>& key) {
        key_order_detail::PackedKey packed;
        if (!key_order_detail::packKey(uses[at].pin(), packed)) return false;
        key = {packed.head, packed.tail};
        return true;
    };
    return keyedWinners(packed_, uses.size(), readPacked, netLess) ? &winners_ : nullptr;
}

const std::vector<uint32_t>& PinKeyOrder::winners(std::span<const PinEntry> entries) {
    const auto readNumber = [&](uint32_t at, uint64_t& value) { return readPlainNumber(entries[at].key, value); };
    const auto pinLess = [&](uint32_t a, uint32_t b) { return pinEntryLess(entries[a], entries[b]); };
    if (keyedWinners(numbered_, entries.size(), readNumber, pinLess)) return winners_;
    winners_.clear();
    keys_.clear();
    for (const PinEntry& entry : entries) keys_.push_back(entry.key);
    sorter_.sort(keys_, order_);
    // Equal keys stand side by side in key order: of each run, the entry last in pin order wins.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const uint32_t at = order_[i];
        if (i == 0 || keys_[at] != keys_[order_[i - 1]]) {
            winners_.push_back(at);
        } else if (!pinEntryLess(entries[at], entries[winners_.back()])) {
            winners_.back() = at;
        }
    }
    return winners_;
}

}  // namespace wirebrief
