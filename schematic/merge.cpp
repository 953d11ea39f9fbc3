#include "schematic/merge.h"

#include <algorithm>
#include <unordered_set>

#include "schematic/key_order.h"
#include "schematic/pin_order.h"
#include "schematic/pin_owner.h"

namespace wirebrief {
namespace {

// One PinRef of a part: its pin number and the rank of its net in the key order of net names.
struct PinUse {
    std::string_view pin;
    uint32_t netRank;
};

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
    auto it = names->find(number);
    if (it == names->end() || it->second.empty() || it->second == "N/A") return number;
    return it->second;
}

// Stores the net of each key: the last entry of a key in the sorted list wins.
void fillPins(const std::vector<PinEntry>& sorted, const std::vector<std::string_view>& netOrder,
              Component& component) {
    auto& pins = component.Pins;
    pins.reserve(sorted.size());
    if (sorted.size() <= 32) {
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            bool seen = std::any_of(pins.begin(), pins.end(), [&](const auto& p) { return p.first == it->key; });
            if (!seen) pins.emplace_back(it->key, netOrder[it->netRank]);
        }
        return;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(sorted.size());
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (seen.insert(it->key).second) pins.emplace_back(it->key, netOrder[it->netRank]);
    }
}

}  // namespace

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant) {
    Schematic schematic;
    schematic.Nets = &nets;

    // Nets in key order: the writer lists them so, and a net's rank decides which net a pin
    // listed in several nets keeps.
    std::vector<const NetTable::value_type*>& sortedNets = schematic.NetOrder;
    sortedNets.reserve(nets.size());
    for (const auto& entry : nets) sortedNets.push_back(&entry);
    sortInKeyOrder(sortedNets, [](const NetTable::value_type* entry) { return std::string_view(entry->first); });
    std::vector<std::string_view> netOrder;
    netOrder.reserve(sortedNets.size());
    for (const auto* entry : sortedNets) netOrder.push_back(entry->first);

    // Every PinRef once, grouped by the part it belongs to (a counting sort by part position).
    PinOwnerIndex owners(parts);
    std::vector<uint32_t> firstUse(owners.size() + 1, 0);
    struct Found {
        uint32_t part;
        PinUse use;
    };
    std::vector<Found> found;
    for (uint32_t rank = 0; rank < netOrder.size(); ++rank) {
        for (const PinRef& ref : sortedNets[rank]->second) {
            if (auto owner = owners.find(ref)) {
                found.push_back(Found{owner->part, PinUse{owner->pin, rank}});
                ++firstUse[owner->part + 1];
            }
        }
    }
    for (std::size_t i = 1; i < firstUse.size(); ++i) firstUse[i] += firstUse[i - 1];
    std::vector<PinUse> uses(found.size());
    {
        std::vector<uint32_t> next(firstUse.begin(), firstUse.end() - 1);
        for (const Found& f : found) uses[next[f.part]++] = f.use;
    }
    found = {};

    const bool hide = variant == "hide";
    const bool show = variant == "show";
    schematic.Components.reserve(owners.size());
    std::vector<PinEntry> entries;
    for (uint32_t position = 0; position < owners.size(); ++position) {
        const auto& [designator, attributes] = owners.part(position);
        bool depopulated = attributes.depop.value_or(false);
        if (hide && depopulated) continue;
        Component component;
        if (attributes.description) component.Desc = *attributes.description;
        if (attributes.part_number) component.ID = *attributes.part_number;
        if (attributes.internal_id) component.IntID = *attributes.internal_id;
        component.Depop = show && depopulated;

        uint32_t begin = firstUse[position], end = firstUse[position + 1];
        if (begin != end) {
            auto names = pinNames.find(designator);
            const PinNames* partNames = names == pinNames.end() ? nullptr : &names->second;
            entries.clear();
            for (uint32_t i = begin; i < end; ++i) {
                entries.push_back(PinEntry{PinNumberKey(uses[i].pin), pinKey(partNames, uses[i].pin), uses[i].netRank});
            }
            std::sort(entries.begin(), entries.end(), pinEntryLess);
            fillPins(entries, netOrder, component);
        }
        schematic.Components.emplace_back(designator, std::move(component));
    }
    return schematic;
}

}  // namespace wirebrief
