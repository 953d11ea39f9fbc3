#include "schematic/tables.h"

#include <algorithm>
#include <optional>

namespace wirebrief {

void PartTable::reserve(std::size_t parts) {
    designators_.reserve(parts);
    attributes_.reserve(parts);
}

void PartTable::set(std::string_view designator, const PartAttributes& attributes) {
    const TextIndex::Interned part = designators_.intern(designator);
    if (part.added) {
        attributes_.push_back(attributes);
    } else {
        attributes_[part.id] = attributes;
    }
}

void PinNameTable::endComponent() {
    const std::span<PinName> pins = lists_.openList();
    auto byNumber = [](const PinName& a, const PinName& b) { return a.number() < b.number(); };
    // Stable, so that of one number the last pin comes last; a line has a handful of pins.
    if (pins.size() <= 32) {
        for (auto i = pins.begin() + (pins.empty() ? 0 : 1); i < pins.end(); ++i) {
            for (auto j = i; j > pins.begin() && byNumber(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
    } else {
        std::stable_sort(pins.begin(), pins.end(), byNumber);
    }
    // One pin per number: the last one.
    auto out = pins.begin();
    for (auto i = pins.begin(); i < pins.end(); ++i) {
        if (i + 1 < pins.end() && i[1].number() == i->number()) continue;
        *out++ = *i;
    }
    lists_.shortenOpenList(static_cast<uint32_t>(out - pins.begin()));
}

std::optional<std::string_view> PinNameTable::nameOf(std::span<const PinName> pins, std::string_view number) {
    // Pin numbers are short: compared byte by byte in place, as std::string_view's order does,
    // without a call to memcmp at every step of the search.
    const auto before = [](std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    };
    const auto found = std::lower_bound(pins.begin(), pins.end(), number,
                                        [&](const PinName& pin, std::string_view wanted) { return before(pin.number(), wanted); });
    if (found == pins.end() || found->number() != number) return std::nullopt;
    return found->name();
}

}  // namespace wirebrief
