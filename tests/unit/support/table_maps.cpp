#include "unit/support/table_maps.h"

#include "schematic/merge.h"

namespace wirebrief::testing {
namespace {

std::optional<std::string> text(const std::optional<std::string_view>& view) {
    if (!view) return std::nullopt;
    return std::string(*view);
}

std::optional<std::string_view> kept(Arena& arena, const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return arena.copy(*text);
}

}  // namespace

PartText partText(std::optional<std::string> description, std::optional<std::string> partNumber, std::optional<bool> depop,
                  std::optional<std::string> internalId) {
    return PartText{std::move(description), std::move(partNumber), depop, std::move(internalId)};
}

PartMap toMap(const PartTable& parts) {
    PartMap out;
    for (uint32_t part = 0; part < parts.size(); ++part) {
        const PartAttributes& a = parts.attributes(part);
        out[std::string(parts.designator(part))] = PartText{text(a.Description), text(a.PartNumber), a.Depop, text(a.InternalID)};
    }
    return out;
}

NetMap toMap(const NetTable& nets) {
    NetMap out;
    for (uint32_t net = 0; net < nets.size(); ++net) {
        std::vector<std::string>& pins = out[std::string(nets.name(net))];
        for (const PinRef& pin : nets.pins(net)) pins.push_back(std::string(pin.designator()) + "-" + std::string(pin.pin()));
    }
    return out;
}

PinNameMap toMap(const PinNameTable& pinNames) {
    PinNameMap out;
    for (uint32_t component = 0; component < pinNames.size(); ++component) {
        auto& pins = out[std::string(pinNames.designator(component))];
        for (const auto& pin : pinNames.pins(component)) pins[std::string(pin.number())] = std::string(pin.name());
    }
    return out;
}

PartTable makeParts(const std::vector<std::pair<std::string, PartText>>& parts) {
    PartTable table;
    Arena& arena = table.arena();
    for (const auto& [designator, p] : parts) {
        table.set(arena.copy(designator), PartAttributes{kept(arena, p.Description), kept(arena, p.PartNumber), p.Depop,
                                                         kept(arena, p.InternalID)});
    }
    return table;
}

NetTable makeNets(const std::vector<std::pair<std::string, std::vector<std::string>>>& nets) {
    NetTable table;
    Arena& arena = table.arena();
    for (const auto& [name, pins] : nets) {
        table.startNet(arena.copy(name));
        for (const std::string& pin : pins) {
            const std::size_t dash = pin.rfind('-');
            const std::string_view text = arena.copy(pin);
            if (dash == std::string::npos) {
                table.addPin(text, {});
            } else {
                table.addPin(text.substr(0, dash), text.substr(dash + 1));
            }
        }
    }
    return table;
}

PinNameTable makePinNames(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& names) {
    PinNameTable table;
    Arena& arena = table.arena();
    for (const auto& [designator, pins] : names) {
        table.startComponent(arena.copy(designator));
        for (const auto& [number, name] : pins) table.addPin(arena.copy(number), arena.copy(name));
        table.endComponent();
    }
    return table;
}

std::map<std::string, ComponentText> toMap(const Schematic& schematic) {
    std::map<std::string, ComponentText> out;
    for (const Component& c : schematic.Components) {
        ComponentText& t = out[std::string(c.Designator)];
        t = ComponentText{std::string(c.Desc), std::string(c.ID), std::string(c.IntID), c.Depop, {}};
        for (const ComponentPin& pin : schematic.pinsOf(c)) t.pins[std::string(pin.key())] = std::string(schematic.Nets->name(pin.net()));
    }
    return out;
}

Merged mergeTables(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets, Variant variant,
                   const Loop& loop) {
    Merged merged{documentOrderOf(parts, nets), {}};
    PinAssignment assignment(parts, nets, merged.Order.Nets, loop);
    merged.Result = mergeSchematic(parts, pinNames, nets, std::move(assignment), merged.Order, variant, loop);
    return merged;
}

}  // namespace wirebrief::testing
