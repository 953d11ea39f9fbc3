#include "schematic/merge.h"

#include <algorithm>

#include "schematic/key_order.h"
#include "base/large_buffer.h"
#include "schematic/pin_order.h"

namespace wirebrief {
namespace {

struct PinEntry {
    PinNumberKey num;
    std::string_view key;
    uint32_t netRank;
};

// A total order: pin-number order, then the net's rank (so that of one pin listed in several
// nets the net last in key order comes last and wins), then the raw pin number.
bool pinEntryLess(const PinEntry& a, const PinEntry& b) {
    int c = comparePinNumbers(a.num, b.num);
    if (c != 0) return c < 0;
    if (a.netRank != b.netRank) return a.netRank < b.netRank;
    return a.num.text < b.num.text;
}

std::string_view pinKey(const PinNames* names, std::string_view number) {
    if (names == nullptr) return number;
    std::optional<std::string_view> name = names->find(number);
    if (!name || name->empty() || *name == "N/A") return number;
    return *name;
}

// Stores the net of each key: the last entry of a key in the sorted list wins. `scratch` is
// working room reused from part to part.
void fillPins(const std::vector<PinEntry>& sorted, const std::vector<std::string_view>& netOrder,
              std::vector<std::pair<std::string_view, uint32_t>>& scratch, Component& component) {
    auto& pins = component.Pins;
    if (sorted.size() <= 32) {
        pins.reserve(sorted.size());
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            bool seen = std::any_of(pins.begin(), pins.end(), [&](const auto& p) { return p.first == it->key; });
            if (!seen) pins.emplace_back(it->key, netOrder[it->netRank]);
        }
        return;
    }
    // Many pins: group the entries by key; the highest position of each key wins.
    scratch.clear();
    for (uint32_t i = 0; i < sorted.size(); ++i) scratch.emplace_back(sorted[i].key, i);
    std::sort(scratch.begin(), scratch.end());
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        if (i + 1 < scratch.size() && scratch[i + 1].first == scratch[i].first) continue;
        const PinEntry& winner = sorted[scratch[i].second];
        pins.emplace_back(winner.key, netOrder[winner.netRank]);
    }
}

}  // namespace

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant) {
    return mergeSchematic(PinAssignment(parts, nets), pinNames, nets, variant);
}

Schematic mergeSchematic(const PinAssignment& assignment, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant) {
    Schematic schematic;
    schematic.Nets = &nets;
    schematic.NetOrder = assignment.netsInKeyOrder();
    std::vector<std::string_view> netNames;
    netNames.reserve(schematic.NetOrder.size());
    for (const auto* entry : schematic.NetOrder) netNames.push_back(entry->first);

    const PinOwnerIndex& owners = assignment.owners();
    const bool hide = variant == "hide";
    const bool show = variant == "show";
    schematic.Components.reserve(owners.size());
    adviseLargeBuffer(schematic.Components.data(), schematic.Components.capacity() * sizeof(schematic.Components[0]));
    std::vector<PinEntry> entries;
    std::vector<std::pair<std::string_view, uint32_t>> scratch;
    for (uint32_t position = 0; position < owners.size(); ++position) {
        const auto& [designator, attributes] = owners.part(position);
        bool depopulated = attributes.depop.value_or(false);
        if (hide && depopulated) continue;
        Component component;
        if (attributes.description) component.Desc = *attributes.description;
        if (attributes.part_number) component.ID = *attributes.part_number;
        if (attributes.internal_id) component.IntID = *attributes.internal_id;
        component.Depop = show && depopulated;

        std::span<const PinAssignment::PinUse> uses = assignment.pinsOf(position);
        if (!uses.empty()) {
            const PinNames* partNames = nullptr;
            if (!pinNames.empty()) {
                auto names = pinNames.find(designator);
                if (names != pinNames.end()) partNames = &names->second;
            }
            entries.clear();
            for (const auto& use : uses) {
                entries.push_back(PinEntry{PinNumberKey(use.pin), pinKey(partNames, use.pin), use.netRank});
            }
            std::sort(entries.begin(), entries.end(), pinEntryLess);
            fillPins(entries, netNames, scratch, component);
        }
        schematic.Components.emplace_back(designator, std::move(component));
    }
    return schematic;
}

}  // namespace wirebrief
