// The order of one part's pins (pin_key_order.h): the keys are put in key order once, by the
// sorter's paths for their shapes (schematic/key_order_sort.h), and each entry takes its key's
// place as a rank; then one sort by rank and, within a key, pin order, after which the last
// entry of each key wins.
#include "schematic/pin_key_order.h"

#include <algorithm>

namespace wirebrief {

bool pinEntryLess(const PinEntry& a, const PinEntry& b) {
    const int c = comparePinNumbers(a.num, b.num);
    if (c != 0) return c < 0;
    if (a.netRank != b.netRank) return a.netRank < b.netRank;
    return a.num.text < b.num.text;
}

const std::vector<uint32_t>& PinKeyOrder::winners(std::span<const PinEntry> entries) {
    winners_.clear();
    keys_.clear();
    for (const PinEntry& entry : entries) keys_.push_back(entry.key);
    sorter_.sort(keys_, order_);
    // Each entry's rank: its key's place in key order (equal keys stand side by side).
    rank_.resize(entries.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        rank_[order_[i]] = i > 0 && keys_[order_[i]] == keys_[order_[i - 1]] ? rank_[order_[i - 1]] : static_cast<uint32_t>(i);
    }
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
        return rank_[x] != rank_[y] ? rank_[x] < rank_[y] : pinEntryLess(entries[x], entries[y]);
    });
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (i + 1 < order_.size() && rank_[order_[i + 1]] == rank_[order_[i]]) continue;
        winners_.push_back(order_[i]);
    }
    return winners_;
}

}  // namespace wirebrief
