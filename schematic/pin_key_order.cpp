// The order of one part's pins (pin_key_order.h). Nearly every part's keys have one of two
// shapes, and each shape takes one sort, by key and within a key in pin order, after which the
// last entry of each key wins:
//   - simple keys (key_order_sort.h: ASCII letters, then digits: "1", "A12", "GND"), by their
//     split tuples;
//   - other ASCII keys ("VCCO_33", "V+", "A-3"), by their sort forms, which compare bytewise
//     exactly as the keys do in key order (equal forms are equal keys).
// The general way, for keys outside ASCII, sorts by pin order, keeps the last entry of each key
// and sorts those by the key-order comparator.
//
// What the two gain against the general way alone (bench_merge_writer, the merge with the pin
// assignment, medians; the same build with winners() taking the general way): pads tables (all
// keys simple) L 69 -> 54 ms, XL 385 -> 302 ms; pro tables (most parts named "VCCO_33" and
// the like) L 125 -> 100 ms, XL 698 -> 534 ms.
// Held equal to the general way by Merge.EveryShapeOfPinKeysSortsAsTheGeneralPath (each shape
// beside the same keys with one outside ASCII) and by the e2e cases.
#include "schematic/pin_key_order.h"

#include <algorithm>
#include <cstring>

namespace wirebrief {

bool pinEntryLess(const PinEntry& a, const PinEntry& b) {
    const int c = comparePinNumbers(a.num, b.num);
    if (c != 0) return c < 0;
    if (a.netRank != b.netRank) return a.netRank < b.netRank;
    return a.num.text < b.num.text;
}

const std::vector<uint32_t>& PinKeyOrder::winners(std::span<const PinEntry> entries) {
    winners_.clear();
    if (entries.empty()) return winners_;
    if (!bySimpleKeys(entries) && !byAsciiKeys(entries)) byAnyKeys(entries);
    return winners_;
}

bool PinKeyOrder::bySimpleKeys(std::span<const PinEntry> entries) {
    simple_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!key_order_detail::splitSimpleKey(entries[i].key, simple_[i])) return false;
    }
    order_.resize(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
        const int c = key_order_detail::compareSimpleKeys(simple_[x], simple_[y]);
        return c != 0 ? c < 0 : pinEntryLess(entries[x], entries[y]);
    });
    keepLastOfEachKey(entries);
    return true;
}

bool PinKeyOrder::byAsciiKeys(std::span<const PinEntry> entries) {
    if (!std::all_of(entries.begin(), entries.end(), [](const PinEntry& e) { return key_order_detail::isAscii(e.key); })) {
        return false;
    }
    forms_.clear();
    formOf_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = forms_.size();
        key_order_detail::appendAsciiSortForm(entries[i].key, forms_);
        formOf_[i] = Form{0, static_cast<uint32_t>(at), static_cast<uint32_t>(forms_.size() - at)};
    }
    const std::string_view all(forms_);
    for (Form& form : formOf_) form.head = key_order_detail::headOf(all.substr(form.at, form.length));
    auto compareForms = [&](const Form& a, const Form& b) {
        if (a.head != b.head) return a.head < b.head ? -1 : 1;
        if (a.length > 8 && b.length > 8) {
            const int c = std::memcmp(all.data() + a.at + 8, all.data() + b.at + 8, std::min(a.length, b.length) - 8);
            if (c != 0) return c < 0 ? -1 : 1;
        }
        return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    };
    order_.resize(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
        const int c = compareForms(formOf_[x], formOf_[y]);
        return c != 0 ? c < 0 : pinEntryLess(entries[x], entries[y]);
    });
    keepLastOfEachKey(entries);
    return true;
}

void PinKeyOrder::keepLastOfEachKey(std::span<const PinEntry> entries) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (i + 1 < order_.size() && entries[order_[i + 1]].key == entries[order_[i]].key) continue;
        winners_.push_back(order_[i]);
    }
}

void PinKeyOrder::byAnyKeys(std::span<const PinEntry> entries) {
    order_.resize(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) { return pinEntryLess(entries[x], entries[y]); });
    // Of the entries of one key, the last in pin order wins (kept in any order: the sort below
    // depends only on the set of keys).
    std::vector<uint32_t>& kept = kept_;
    kept.clear();
    if (entries.size() <= 32) {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const std::string_view key = entries[*it].key;
            if (std::none_of(kept.begin(), kept.end(), [&](uint32_t k) { return entries[k].key == key; })) kept.push_back(*it);
        }
    } else {
        // Many pins: group them by key; the highest position in pin order of each key wins.
        byKey_.clear();
        for (uint32_t i = 0; i < order_.size(); ++i) byKey_.emplace_back(entries[order_[i]].key, i);
        std::sort(byKey_.begin(), byKey_.end());
        for (std::size_t i = 0; i < byKey_.size(); ++i) {
            if (i + 1 < byKey_.size() && byKey_[i + 1].first == byKey_[i].first) continue;
            kept.push_back(order_[byKey_[i].second]);
        }
    }
    keys_.clear();
    for (uint32_t k : kept) keys_.push_back(entries[k].key);
    sorter_.sort(keys_, order_);
    for (uint32_t at : order_) winners_.push_back(kept[at]);
}

}  // namespace wirebrief
