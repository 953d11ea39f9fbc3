#include "schematic/pin_assignment.h"

#include "schematic/pin_owners.h"

namespace wirebrief {

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets, std::span<const uint32_t> netOrder,
                             const Loop& loop) {
    const BlockVector<PinOwner> owners = findPinOwners(parts, nets, loop);
    // A counting sort by part of the owned pins of the nets: counted net by net as they stand,
    // placed in net order.
    firstUse_.assign(parts.size() + 1, 0);
    for (uint32_t net = 0; net < nets.size(); ++net) {
        const PinOwner* netOwners = owners.data() + nets.firstPinOf(net);
        for (std::size_t k = 0; k < nets.pins(net).size(); ++k) {
            if (netOwners[k].part != TextIndex::kNone) ++firstUse_[netOwners[k].part + 1];
        }
    }
    for (std::size_t part = 0; part < parts.size(); ++part) firstUse_[part + 1] += firstUse_[part];
    uses_.resize(firstUse_.back());
    std::vector<uint32_t> next(firstUse_.begin(), firstUse_.end() - 1);
    for (std::size_t rank = 0; rank < netOrder.size(); ++rank) {
        const uint32_t net = netOrder[rank];
        const PinOwner* netOwners = owners.data() + nets.firstPinOf(net);
        const std::span<const PinRef> pins = nets.pins(net);
        for (std::size_t k = 0; k < pins.size(); ++k) {
            const PinOwner& owner = netOwners[k];
            if (owner.part == TextIndex::kNone) continue;
            uses_[next[owner.part]++] = PinUse(ownedPinNumber(pins[k], owner, *derived_), static_cast<uint32_t>(rank));
        }
    }
}

}  // namespace wirebrief
