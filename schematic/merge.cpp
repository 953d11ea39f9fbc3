#include "schematic/merge.h"

#include <optional>
#include <span>

#include "schematic/pin_key_order.h"

namespace wirebrief {
namespace {

std::string_view pinKey(std::span<const PinNameTable::PinName> names, std::string_view number) {
    const std::optional<std::string_view> name = PinNameTable::nameOf(names, number);
    if (!name || name->empty() || *name == "N/A") return number;
    return *name;
}

// Builds the pins of parts one after another; the working room is reused from part to part.
struct PinBuilder {
    const PartTable& parts;
    const PinNameTable& pinNames;
    const PinAssignment& assignment;
    std::span<const uint32_t> netOrder;
    ComponentPin* pins;
    std::vector<PinEntry> entries;
    PinKeyOrder order;

    // Writes the part's pins, in key order, from pins[firstUseOf(part)] on; returns how many.
    uint32_t build(uint32_t part) {
        const std::span<const PinAssignment::PinUse> uses = assignment.pinsOf(part);
        if (uses.empty()) return 0;
        std::span<const PinNameTable::PinName> names;
        if (!pinNames.empty()) {
            if (const uint32_t component = pinNames.find(parts.designator(part)); component != TextIndex::kNone) {
                names = pinNames.pins(component);
            }
        }
        ComponentPin* out = pins + assignment.firstUseOf(part);
        if (names.empty()) {
            if (const std::vector<uint32_t>* winners = order.winnersOfUnnamed(uses)) {
                for (uint32_t at : *winners) *out++ = ComponentPin(uses[at].pin(), netOrder[uses[at].netRank()]);
                return static_cast<uint32_t>(winners->size());
            }
        }
        entries.clear();
        for (const auto& use : uses) entries.push_back(PinEntry{PinNumberKey(use.pin()), pinKey(names, use.pin()), use.netRank()});
        const std::vector<uint32_t>& winners = order.winners(entries);
        for (uint32_t at : winners) *out++ = ComponentPin(entries[at].key, netOrder[entries[at].netRank]);
        return static_cast<uint32_t>(winners.size());
    }
};

}  // namespace

std::string_view variantName(Variant variant) { return variant == Variant::Hide ? "hide" : "show"; }

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         PinAssignment assignment, const DocumentOrder& order, Variant variant, const Loop& loop) {
    Schematic schematic;
    schematic.Nets = &nets;
    schematic.NetOrder = order.Nets;
    schematic.DerivedTexts = assignment.takeDerivedTexts();
    std::vector<uint32_t> shown;
    shown.reserve(order.Parts.size());
    for (uint32_t part : order.Parts) {
        if (variant == Variant::Show || !parts.attributes(part).Depop.value_or(false)) shown.push_back(part);
    }
    schematic.Components.resize(shown.size());
    // Each part's pins go where its uses begin, so that parts are built apart.
    schematic.Pins.resize(assignment.useCount());
    const auto weightOf = [&](std::size_t at) { return 1 + assignment.pinsOf(shown[at]).size(); };
    loop.forEachRange(shown.size(), weightOf, [&](std::size_t begin, std::size_t end) {
        PinBuilder builder{parts, pinNames, assignment, order.Nets, schematic.Pins.data(), {}, {}};
        for (std::size_t at = begin; at < end; ++at) {
            const uint32_t part = shown[at];
            const PartAttributes& attributes = parts.attributes(part);
            Component& component = schematic.Components[at];
            component.Designator = parts.designator(part);
            component.Desc = attributes.Description.value_or(std::string_view());
            component.ID = attributes.PartNumber.value_or(std::string_view());
            component.IntID = attributes.InternalID.value_or(std::string_view());
            component.Depop = variant == Variant::Show && attributes.Depop.value_or(false);
            component.FirstPin = assignment.firstUseOf(part);
            component.PinCount = builder.build(part);
        }
    });
    return schematic;
}

}  // namespace wirebrief
