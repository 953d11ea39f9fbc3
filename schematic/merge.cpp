#include "schematic/merge.h"

#include <optional>
#include <span>

#include "schematic/pin_key_order.h"

namespace wirebrief {
namespace {

std::string_view pinKey(std::span<const PinNameTable::PinName> names, std::string_view number) {
    if (names.empty()) return number;
    const std::optional<std::string_view> name = PinNameTable::nameOf(names, number);
    if (!name || name->empty() || *name == "N/A") return number;
    return *name;
}

// Builds the pins of parts one after another; the working room is reused from part to part.
class PinBuilder {
public:
    PinBuilder(const PartTable& parts, const PinNameTable& pinNames, const PinAssignment& assignment,
               std::span<const uint32_t> netOrder, BlockVector<ComponentPin>& pins)
        : parts_(parts), pinNames_(pinNames), assignment_(assignment), netOrder_(netOrder), pins_(pins) {}

    // Writes the part's pins, in key order, from pins[firstUseOf(part)] on; returns how many.
    uint32_t build(uint32_t part) {
        const std::span<const PinAssignment::PinUse> uses = assignment_.pinsOf(part);
        if (uses.empty()) return 0;
        std::span<const PinNameTable::PinName> names;
        if (!pinNames_.empty()) {
            if (const uint32_t component = pinNames_.find(parts_.designator(part)); component != TextIndex::kNone) {
                names = pinNames_.pins(component);
            }
        }
        ComponentPin* out = pins_.data() + assignment_.firstUseOf(part);
        if (names.empty()) {
            if (const std::vector<uint32_t>* winners = order_.winnersOfUnnamed(uses)) {
                for (uint32_t at : *winners) *out++ = ComponentPin(uses[at].pin(), netOrder_[uses[at].netRank()]);
                return static_cast<uint32_t>(winners->size());
            }
        }
        entries_.clear();
        for (const auto& use : uses) entries_.push_back(PinEntry{PinNumberKey(use.pin()), pinKey(names, use.pin()), use.netRank()});
        const std::vector<uint32_t>& winners = order_.winners(entries_);
        for (uint32_t at : winners) *out++ = ComponentPin(entries_[at].key, netOrder_[entries_[at].netRank]);
        return static_cast<uint32_t>(winners.size());
    }

private:
    const PartTable& parts_;
    const PinNameTable& pinNames_;
    const PinAssignment& assignment_;
    std::span<const uint32_t> netOrder_;
    BlockVector<ComponentPin>& pins_;
    std::vector<PinEntry> entries_;
    PinKeyOrder order_;
};

}  // namespace

std::string_view variantName(Variant variant) { return variant == Variant::Hide ? "hide" : "show"; }

namespace {

bool hidden(const PartTable& parts, uint32_t part, Variant variant) {
    return variant == Variant::Hide && parts.attributes(part).Depop.value_or(false);
}

// The components of the variant in document order, their pins not yet counted: the shown parts
// are numbered first, then each fills its place.
BlockVector<Component> listComponents(const PartTable& parts, const PinAssignment& assignment,
                                      std::span<const uint32_t> partOrder, Variant variant, const Loop& loop) {
    std::vector<uint32_t> shown;
    shown.reserve(partOrder.size());
    for (uint32_t part : partOrder) {
        if (!hidden(parts, part, variant)) shown.push_back(part);
    }
    BlockVector<Component> components(shown.size());
    loop.forEachRange(shown.size(), {}, [&](std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            const uint32_t part = shown[at];
            const PartAttributes& attributes = parts.attributes(part);
            Component& component = components[at];
            component.Designator = parts.designator(part);
            component.Desc = attributes.Description.value_or(std::string_view());
            component.ID = attributes.PartNumber.value_or(std::string_view());
            component.IntID = attributes.InternalID.value_or(std::string_view());
            component.Depop = variant == Variant::Show && attributes.Depop.value_or(false);
            component.FirstPin = assignment.firstUseOf(part);
        }
    });
    return components;
}

}  // namespace

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         PinAssignment assignment, const DocumentOrder& order, Variant variant, const Loop& loop) {
    Schematic schematic;
    schematic.Nets = &nets;
    schematic.NetOrder = order.Nets;
    schematic.DerivedTexts = assignment.takeDerivedTexts();
    schematic.Components = listComponents(parts, assignment, order.Parts, variant, loop);
    // Each part's pins go where its uses begin, so that parts are built apart.
    schematic.Pins.resize(assignment.useCount());
    std::vector<uint32_t> pinCounts(parts.size());
    const auto usesOf = [&](std::size_t part) { return assignment.pinsOf(static_cast<uint32_t>(part)).size(); };
    loop.forEachRange(parts.size(), usesOf, [&](std::size_t begin, std::size_t end) {
        PinBuilder builder(parts, pinNames, assignment, order.Nets, schematic.Pins);
        for (std::size_t part = begin; part < end; ++part) {
            if (!hidden(parts, static_cast<uint32_t>(part), variant)) pinCounts[part] = builder.build(static_cast<uint32_t>(part));
        }
    });
    std::size_t shown = 0;
    for (uint32_t part : order.Parts) {
        if (!hidden(parts, part, variant)) schematic.Components[shown++].PinCount = pinCounts[part];
    }
    return schematic;
}

}  // namespace wirebrief
