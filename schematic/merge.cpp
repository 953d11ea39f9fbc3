#include "schematic/merge.h"

#include <functional>
#include <optional>
#include <span>

#include "base/parallel.h"
#include "schematic/key_order.h"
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
               const std::vector<uint32_t>& netOrder, BlockVector<ComponentPin>& pins)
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
    const std::vector<uint32_t>& netOrder_;
    BlockVector<ComponentPin>& pins_;
    std::vector<PinEntry> entries_;
    PinKeyOrder order_;
};

}  // namespace

std::string_view variantName(Variant variant) { return variant == Variant::Hide ? "hide" : "show"; }

Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         PinAssignment assignment, Variant variant) {
    Schematic schematic;
    schematic.Nets = &nets;
    schematic.NetOrder = assignment.takeNetsInKeyOrder();
    schematic.DerivedTexts = assignment.takeDerivedTexts();
    // Each part's pins go where its uses begin: the parts are built apart, on every thread.
    schematic.Pins.resize(assignment.useCount());
    std::vector<uint32_t> pinCounts(parts.size());
    // The parts in key order: sorted ahead by the reader, else here, beside the slices.
    std::vector<uint32_t> sortedHere;
    std::span<const uint32_t> designatorOrder;
    if (const std::vector<uint32_t>* sorted = parts.keyOrder()) designatorOrder = *sorted;

    const auto hidden = [&](uint32_t part) { return variant == Variant::Hide && parts.attributes(part).Depop.value_or(false); };
    std::vector<std::function<void()>> tasks;
    // The components in document order, but for their pin counts, beside the slices.
    tasks.emplace_back([&] {
        if (designatorOrder.size() != parts.size()) designatorOrder = sortedHere = keyOrderPermutation(parts.designators());
        schematic.Components.reserve(parts.size());
        for (uint32_t part : designatorOrder) {
            if (hidden(part)) continue;
            const PartAttributes& attributes = parts.attributes(part);
            Component& component = schematic.Components.emplace_back();
            component.Designator = parts.designator(part);
            component.Desc = attributes.Description.value_or(std::string_view());
            component.ID = attributes.PartNumber.value_or(std::string_view());
            component.IntID = attributes.InternalID.value_or(std::string_view());
            component.Depop = variant == Variant::Show && attributes.Depop.value_or(false);
            component.FirstPin = assignment.firstUseOf(part);
        }
    });
    // Slices of about as many pins each: large parts often stand together in the table, and a
    // slice of them would run on long after the others. Four times as many as elsewhere, as a
    // pin's cost varies with its part (its names, its pins' shapes): the last slice no longer
    // runs alone for long (merge of the XL pro board 281 -> 252 ms, L pro 47 -> 43 ms, medians
    // of clocks in the process over two rounds of 3 and 7 runs).
    const std::size_t slices = 4 * sliceCount();
    std::vector<uint32_t> bounds(slices + 1, static_cast<uint32_t>(parts.size()));
    for (std::size_t slice = 0; slice < slices; ++slice) {
        // The first part whose uses begin at or after the slice's share.
        const std::size_t firstUse = assignment.useCount() * slice / slices;
        uint32_t low = 0, high = static_cast<uint32_t>(parts.size());
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (assignment.firstUseOf(middle) < firstUse) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        bounds[slice] = low;
    }
    for (std::size_t slice = 0; slice < slices; ++slice) {
        tasks.emplace_back([&, slice] {
            PinBuilder builder(parts, pinNames, assignment, schematic.NetOrder, schematic.Pins);
            for (std::size_t part = bounds[slice]; part < bounds[slice + 1]; ++part) {
                if (!hidden(static_cast<uint32_t>(part))) pinCounts[part] = builder.build(static_cast<uint32_t>(part));
            }
        });
    }
    runTasks(tasks);

    std::size_t shown = 0;
    for (uint32_t part : designatorOrder) {
        if (!hidden(part)) schematic.Components[shown++].PinCount = pinCounts[part];
    }
    return schematic;
}

}  // namespace wirebrief
