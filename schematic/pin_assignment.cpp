#include "schematic/pin_assignment.h"

#include <cstring>
#include <optional>

#include "schematic/prefix_owners.h"

namespace wirebrief {
namespace {

using Owner = PrefixOwners::Owner;

// The owner of every pin of the table, by its position in allPins(). Most designators are parts
// themselves, looked up first; the rest that hold a "-" then by their prefixes.
BlockVector<Owner> findOwners(const PartTable& parts, const NetTable& nets, const Loop& loop) {
    const std::span<const PinRef> pins = nets.allPins();
    BlockVector<Owner> owners(pins.size());
    loop.forEachRange(pins.size(), {}, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view designator = pins[i].designator();
            const uint32_t part = parts.find(designator);
            if (part != TextIndex::kNone) owners[i] = Owner{part, static_cast<uint32_t>(designator.size())};
        }
    });
    std::optional<PrefixOwners> prefixOwners;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (owners[i].part != TextIndex::kNone || pins[i].designator().find('-') == std::string_view::npos) continue;
        if (!prefixOwners) prefixOwners.emplace(parts);
        owners[i] = prefixOwners->find(pins[i].designator());
    }
    return owners;
}

// The pin number of a PinRef that `owner` owns: its own, or, after a shorter designator, the rest
// of the designator, a "-" and its own ("A-3").
std::string_view pinNumber(const PinRef& pin, const Owner& owner, Arena& derived) {
    if (owner.length == pin.designator().size()) return pin.pin();
    const std::string_view rest = pin.designator().substr(owner.length + 1);
    char* text = derived.allocateBytes(rest.size() + 1 + pin.pin().size());
    std::memcpy(text, rest.data(), rest.size());
    text[rest.size()] = '-';
    std::memcpy(text + rest.size() + 1, pin.pin().data(), pin.pin().size());
    return std::string_view(text, rest.size() + 1 + pin.pin().size());
}

}  // namespace

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets, std::span<const uint32_t> netOrder,
                             const Loop& loop) {
    const BlockVector<Owner> owners = findOwners(parts, nets, loop);
    // A counting sort by part of the pins of the nets, taken in net order.
    auto forEachOwnedPin = [&](const auto& visit) {
        for (std::size_t rank = 0; rank < netOrder.size(); ++rank) {
            const uint32_t net = netOrder[rank];
            const Owner* netOwners = owners.data() + nets.firstPinOf(net);
            const std::span<const PinRef> pins = nets.pins(net);
            for (std::size_t k = 0; k < pins.size(); ++k) {
                if (netOwners[k].part != TextIndex::kNone) visit(static_cast<uint32_t>(rank), pins[k], netOwners[k]);
            }
        }
    };
    firstUse_.assign(parts.size() + 1, 0);
    forEachOwnedPin([&](uint32_t, const PinRef&, const Owner& owner) { ++firstUse_[owner.part + 1]; });
    for (std::size_t part = 0; part < parts.size(); ++part) firstUse_[part + 1] += firstUse_[part];
    uses_.resize(firstUse_.back());
    std::vector<uint32_t> next(firstUse_.begin(), firstUse_.end() - 1);
    forEachOwnedPin([&](uint32_t rank, const PinRef& pin, const Owner& owner) {
        uses_[next[owner.part]++] = PinUse(pinNumber(pin, owner, *derived_), rank);
    });
}

}  // namespace wirebrief
