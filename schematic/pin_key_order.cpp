// The order of one part's pins (pin_key_order.h): the keys are put in key order once, by the
// sorter's paths for their shapes (schematic/key_order_sort.h); then one pass over each run of
// equal keys keeps the entry last in pin order.
#include "schematic/pin_key_order.h"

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
