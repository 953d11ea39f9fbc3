#include "schematic/merge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "schematic/key_order.h"
#include "schematic/pin_order.h"
#include "schematic/pin_owner.h"

namespace wirebrief {
namespace {

struct PinEntry {
    PinNumberKey num;
    std::string_view key;
    std::string_view net;
    uint32_t netRank;  // position of the net in the key order of net names
};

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
void fillPins(const std::vector<PinEntry>& sorted, Component& component) {
    auto& pins = component.Pins;
    pins.reserve(sorted.size());
    if (sorted.size() <= 32) {
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            bool seen = std::any_of(pins.begin(), pins.end(), [&](const auto& p) { return p.first == it->key; });
            if (!seen) pins.emplace_back(it->key, it->net);
        }
        return;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(sorted.size());
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (seen.insert(it->key).second) pins.emplace_back(it->key, it->net);
    }
}

}  // namespace

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant) {
    Schematic schematic;
    schematic.Nets = &nets;

    // Nets in key order: a net's rank decides which net a pin listed in several nets keeps.
    std::vector<std::string_view> netNames;
    netNames.reserve(nets.size());
    for (const auto& entry : nets) netNames.push_back(entry.first);
    sortInKeyOrder(netNames);

    // One pass over every PinRef, grouped by the part it belongs to.
    PinOwnerIndex owners(parts);
    std::unordered_map<std::string_view, std::vector<PinEntry>> entriesByPart;
    entriesByPart.reserve(parts.size());
    for (uint32_t rank = 0; rank < netNames.size(); ++rank) {
        std::string_view net = netNames[rank];
        for (const PinRef& ref : nets.find(net)->second) {
            auto owner = owners.find(ref);
            if (!owner) continue;
            auto names = pinNames.find(owner->designator);
            std::string_view key = pinKey(names == pinNames.end() ? nullptr : &names->second, owner->pin);
            entriesByPart[owner->designator].push_back(PinEntry{PinNumberKey(owner->pin), key, net, rank});
        }
    }

    const bool hide = variant == "hide";
    const bool show = variant == "show";
    schematic.Components.reserve(parts.size());
    for (const auto& [designator, attributes] : parts) {
        bool depopulated = attributes.depop.value_or(false);
        if (hide && depopulated) continue;
        Component component;
        if (attributes.description) component.Desc = *attributes.description;
        if (attributes.part_number) component.ID = *attributes.part_number;
        if (attributes.internal_id) component.IntID = *attributes.internal_id;
        component.Depop = show && depopulated;
        if (auto it = entriesByPart.find(designator); it != entriesByPart.end()) {
            std::vector<PinEntry>& entries = it->second;
            std::sort(entries.begin(), entries.end(), pinEntryLess);
            fillPins(entries, component);
        }
        schematic.Components.emplace_back(designator, std::move(component));
    }
    return schematic;
}

}  // namespace wirebrief
