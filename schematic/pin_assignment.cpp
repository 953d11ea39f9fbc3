#include "schematic/pin_assignment.h"

#include "schematic/pin_owners.h"

namespace wirebrief {

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets, std::span<const uint32_t> netOrder,
                             const Loop& loop) {
    const BlockVector<PinOwner> owners = findPinOwners(parts, nets, loop);
    // A counting sort by part of the owned pins of the nets, taken in net order.
    auto forEachOwnedPin = [&](const auto& visit) {
        for (std::size_t rank = 0; rank < netOrder.size(); ++rank) {
            const uint32_t net = netOrder[rank];
            const PinOwner* netOwners = owners.data() + nets.firstPinOf(net);
            const std::span<const PinRef> pins = nets.pins(net);
            for (std::size_t k = 0; k < pins.size(); ++k) {
                if (netOwners[k].part != TextIndex::kNone) visit(static_cast<uint32_t>(rank), pins[k], netOwners[k]);
            }
        }
    };
    firstUse_.assign(parts.size() + 1, 0);
    forEachOwnedPin([&](uint32_t, const PinRef&, const PinOwner& owner) { ++firstUse_[owner.part + 1]; });
    for (std::size_t part = 0; part < parts.size(); ++part) firstUse_[part + 1] += firstUse_[part];
    uses_.resize(firstUse_.back());
    std::vector<uint32_t> next(firstUse_.begin(), firstUse_.end() - 1);
    forEachOwnedPin([&](uint32_t rank, const PinRef& pin, const PinOwner& owner) {
        uses_[next[owner.part]++] = PinUse(ownedPinNumber(pin, owner, *derived_), rank);
    });
}

}  // namespace wirebrief
