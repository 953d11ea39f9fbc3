#include "schematic/pin_names.h"

#include <algorithm>

namespace wirebrief {

PinNames::PinNames(std::initializer_list<std::pair<std::string_view, std::string_view>> pins) {
    for (const auto& [number, name] : pins) insert_or_assign(number, name);
    finish();
}

void PinNames::insert_or_assign(std::string_view number, std::string_view name) {
    // Few pins: replace in place, keeping the index free of replaced entries. Many pins (a
    // hostile line): append, and let finish() drop the replaced ones in O(n log n).
    if (entries_.size() <= 16) {
        for (Entry& e : entries_) {
            if (numberOf(e) == number) {
                e.name = static_cast<uint32_t>(texts_.size());
                e.nameLength = static_cast<uint32_t>(name.size());
                texts_.append(name);
                finished_ = false;
                return;
            }
        }
    }
    Entry e;
    e.number = static_cast<uint32_t>(texts_.size());
    e.numberLength = static_cast<uint32_t>(number.size());
    texts_.append(number);
    e.name = static_cast<uint32_t>(texts_.size());
    e.nameLength = static_cast<uint32_t>(name.size());
    texts_.append(name);
    entries_.push_back(e);
    finished_ = false;
}

void PinNames::finish() {
    if (finished_) return;
    // Stable: of equal numbers the last entry is the one that counts.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Entry& a, const Entry& b) { return numberOf(a) < numberOf(b); });
    std::vector<Entry> unique;
    unique.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && numberOf(entries_[i + 1]) == numberOf(entries_[i])) continue;
        unique.push_back(entries_[i]);
    }
    entries_ = std::move(unique);
    entries_.shrink_to_fit();
    texts_.shrink_to_fit();
    finished_ = true;
}

std::optional<std::string_view> PinNames::find(std::string_view number) const {
    if (!finished_) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (numberOf(*it) == number) return nameOf(*it);
        }
        return std::nullopt;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [&](const Entry& e, std::string_view n) { return numberOf(e) < n; });
    if (it == entries_.end() || numberOf(*it) != number) return std::nullopt;
    return nameOf(*it);
}

std::size_t PinNames::size() const {
    if (finished_) return entries_.size();
    PinNames copy = *this;
    copy.finish();
    return copy.entries_.size();
}

std::vector<std::pair<std::string_view, std::string_view>> PinNames::entries() const {
    PinNames copy;
    const PinNames* sorted = this;
    if (!finished_) {
        copy = *this;
        copy.finish();
        sorted = &copy;
    }
    std::vector<std::pair<std::string_view, std::string_view>> out;
    out.reserve(sorted->entries_.size());
    for (const Entry& e : sorted->entries_) {
        // Views into this object's texts (the copy shares the same offsets).
        out.emplace_back(numberOf(e), nameOf(e));
    }
    return out;
}

}  // namespace wirebrief
