/*
 * Walks the changes once, in a fixed order, and sends them to a ChangeSink as nested mappings,
 * lists and scalars. In a mapping each key call is followed by exactly one value, which may itself
 * be a mapping or a list. Every begin call is given its number of entries in advance, so a
 * condition that decides whether an entry is written must also be part of the count before it. The
 * records of added and removed items are read from the brief that their positions index.
 */
#include "compare/change_document.h"

namespace wirebrief {
namespace {

// Writes a key and its value, so the caller counts it as one entry of the mapping it has open.
void writeOldNew(ChangeSink& sink, std::string_view key, std::string_view before, std::string_view after) {
    sink.key(key);
    sink.beginMapping(2);
    sink.key("old");
    sink.text(before);
    sink.key("new");
    sink.text(after);
    sink.endMapping();
}

void writeRecord(ChangeSink& sink, const Brief& brief, const BriefComponent& component) {
    const std::string_view desc = brief.text(component.Desc), id = brief.text(component.ID),
                           intId = brief.text(component.IntID);
    sink.key(brief.text(component.Designator));
    // Each condition adds 0 or 1, and the last 1 is for "pins", which is written even when the
    // component has none. A record with a description and the depop flag but no ids gives 1 + 0 +
    // 1 + 0 + 1 = 3.
    sink.beginMapping(!desc.empty() + !id.empty() + component.Depop + !intId.empty() + 1);
    if (!desc.empty()) {
        sink.key("desc");
        sink.text(desc);
    }
    if (!id.empty()) {
        sink.key("id");
        sink.text(id);
    }
    // Written only when true; a record without the key means false.
    if (component.Depop) {
        sink.key("depop");
        sink.boolean(true);
    }
    if (!intId.empty()) {
        sink.key("internal_id");
        sink.text(intId);
    }
    sink.key("pins");
    const auto pins = brief.pinsOf(component);
    sink.beginMapping(pins.size());
    // The pins keep the order they have in the brief.
    for (const BriefPin& pin : pins) {
        sink.key(brief.text(pin.Key));
        sink.text(brief.text(pin.Net));
    }
    sink.endMapping();
    sink.endMapping();
}

// The positions must come from the same brief that is passed in: NEW for added components, OLD for
// removed ones. An empty list still gives the section, as an empty mapping.
void writeRecords(ChangeSink& sink, std::string_view section, const Brief& brief, const std::vector<uint32_t>& positions) {
    sink.key(section);
    sink.beginMapping(positions.size());
    for (const uint32_t at : positions) writeRecord(sink, brief, brief.Components[at]);
    sink.endMapping();
}

void writePinEntries(ChangeSink& sink, std::string_view key, const std::vector<PinEntry>& pins) {
    // Nothing is written for an empty list, not even the key; the count in writeComponentChange
    // leaves it out by the same test.
    if (pins.empty()) return;
    sink.key(key);
    sink.beginMapping(pins.size());
    for (const PinEntry& pin : pins) {
        sink.key(pin.Key);
        sink.text(pin.Net);
    }
    sink.endMapping();
}

void writeComponentChange(ChangeSink& sink, const ComponentChange& change) {
    sink.key(change.Designator);
    // These seven terms mirror the seven conditional entries below. A component with a new id and
    // two changed pins counts 2, for "id" and "pins_changed", because the pins are counted in
    // their own mapping.
    sink.beginMapping(change.Desc.has_value() + change.ID.has_value() + change.Depop.has_value() +
                      change.IntID.has_value() + !change.PinsChanged.empty() + !change.PinsAdded.empty() +
                      !change.PinsRemoved.empty());
    if (change.Desc) writeOldNew(sink, "desc", change.Desc->Old, change.Desc->New);
    if (change.ID) writeOldNew(sink, "id", change.ID->Old, change.ID->New);
    if (change.Depop) {
        // Spelled out because writeOldNew writes texts and these two values are booleans.
        sink.key("depop");
        sink.beginMapping(2);
        sink.key("old");
        sink.boolean(change.Depop->first);
        sink.key("new");
        sink.boolean(change.Depop->second);
        sink.endMapping();
    }
    if (change.IntID) writeOldNew(sink, "internal_id", change.IntID->Old, change.IntID->New);
    if (!change.PinsChanged.empty()) {
        sink.key("pins_changed");
        sink.beginMapping(change.PinsChanged.size());
        for (const PinChange& pin : change.PinsChanged) writeOldNew(sink, pin.Key, pin.Old, pin.New);
        sink.endMapping();
    }
    writePinEntries(sink, "pins_added", change.PinsAdded);
    writePinEntries(sink, "pins_removed", change.PinsRemoved);
    sink.endMapping();
}

// The comparison has already put First and Second in key order. The old names are those of OLD and
// the new ones those of NEW, so a renamed net can appear under both.
void writeSwap(ChangeSink& sink, const PinSwap& swap) {
    sink.key(swap.Designator);
    sink.beginMapping(2);
    writeOldNew(sink, swap.First.Key, swap.First.Old, swap.First.New);
    writeOldNew(sink, swap.Second.Key, swap.Second.Old, swap.Second.New);
    sink.endMapping();
}

// Writes the key even for an empty list, so callers test for that first.
void writeList(ChangeSink& sink, std::string_view key, const std::vector<std::string_view>& items) {
    sink.key(key);
    sink.beginList(items.size());
    for (const std::string_view item : items) sink.text(item);
    sink.endList();
}

void writeNets(ChangeSink& sink, std::string_view section, const Brief& brief, const std::vector<uint32_t>& positions) {
    sink.key(section);
    sink.beginMapping(positions.size());
    for (const uint32_t at : positions) {
        const BriefNet& net = brief.Nets[at];
        sink.key(brief.text(net.Name));
        const auto pins = brief.pinsOf(net);
        // A list and not a mapping, since a net may name the same pin more than once; the order is
        // that of the brief.
        sink.beginList(pins.size());
        for (const TextRef pin : pins) sink.text(brief.text(pin));
        sink.endList();
    }
    sink.endMapping();
}

void writeSummary(ChangeSink& sink, const BriefChanges& changes) {
    // The mapping size is taken from this array, so a new count needs only a new row. A component
    // that swapped its pins and also changed a field is counted under both headings.
    const std::pair<std::string_view, std::size_t> counts[] = {
        {"components_added", changes.ComponentsAdded.size()},
        {"components_removed", changes.ComponentsRemoved.size()},
        {"components_changed", changes.ComponentsChanged.size()},
        {"pins_swapped", changes.PinsSwapped.size()},
        {"nets_added", changes.NetsAdded.size()},
        {"nets_removed", changes.NetsRemoved.size()},
        {"nets_renamed", changes.NetsRenamed.size()},
        {"nets_changed", changes.NetsChanged.size()},
    };
    sink.key("summary");
    sink.beginMapping(std::size(counts));
    for (const auto& [name, count] : counts) {
        sink.key(name);
        sink.count(count);
    }
    sink.endMapping();
}

}  // namespace

// Both brief pointers must be set, even if nothing changed, because they are dereferenced for the
// empty sections too.
void writeChangeDocument(const BriefChanges& changes, ChangeSink& sink) {
    // The summary and the eight sections, a constant because none of them is left out. A further
    // section must raise it.
    sink.beginMapping(9);
    writeSummary(sink, changes);
    writeRecords(sink, "components_added", *changes.NewBrief, changes.ComponentsAdded);
    writeRecords(sink, "components_removed", *changes.OldBrief, changes.ComponentsRemoved);
    sink.key("components_changed");
    sink.beginMapping(changes.ComponentsChanged.size());
    for (const ComponentChange& change : changes.ComponentsChanged) writeComponentChange(sink, change);
    sink.endMapping();
    sink.key("pins_swapped");
    sink.beginMapping(changes.PinsSwapped.size());
    for (const PinSwap& swap : changes.PinsSwapped) writeSwap(sink, swap);
    sink.endMapping();
    writeNets(sink, "nets_added", *changes.NewBrief, changes.NetsAdded);
    writeNets(sink, "nets_removed", *changes.OldBrief, changes.NetsRemoved);
    sink.key("nets_renamed");
    sink.beginMapping(changes.NetsRenamed.size());
    for (const NetRename& rename : changes.NetsRenamed) {
        sink.key(rename.Old);
        sink.text(rename.New);
    }
    sink.endMapping();
    sink.key("nets_changed");
    sink.beginMapping(changes.NetsChanged.size());
    for (const NetChange& change : changes.NetsChanged) {
        sink.key(change.Name);
        // Gives 1 or 2 for the changes the comparison reports, as it drops nets where both lists
        // are empty.
        sink.beginMapping(!change.Joined.empty() + !change.Left.empty());
        if (!change.Joined.empty()) writeList(sink, "joined", change.Joined);
        if (!change.Left.empty()) writeList(sink, "left", change.Left);
        sink.endMapping();
    }
    sink.endMapping();
    sink.endMapping();
}

}  // namespace wirebrief
