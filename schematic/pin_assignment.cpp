#include "schematic/pin_assignment.h"

#include <utility>

#include "schematic/pin_owners.h"

namespace wirebrief {

// A counting sort by part of the owned pins, taken in net order. The nets' ranks are cut into one
// range per thread; each range counts its pins by part, and places each part's pins after those
// that the ranges before it hold, so that the ranges run apart and the order is that of one walk.
PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets, std::span<const uint32_t> netOrder,
                             const Loop& loop) {
    const BlockVector<PinOwner> owners = findPinOwners(parts, nets, loop);
    const std::vector<std::size_t> starts =
        loop.cutPerThread(netOrder.size(), [&](std::size_t rank) { return nets.pins(netOrder[rank]).size(); });
    const std::size_t ranges = starts.size() - 1;
    // Calls visit(rank, pin, owner) for every owned pin of the range's nets.
    auto forEachOwnedPin = [&](std::size_t range, const auto& visit) {
        for (std::size_t rank = starts[range]; rank < starts[range + 1]; ++rank) {
            const uint32_t net = netOrder[rank];
            const PinOwner* netOwners = owners.data() + nets.firstPinOf(net);
            const std::span<const PinRef> pins = nets.pins(net);
            for (std::size_t k = 0; k < pins.size(); ++k) {
                if (netOwners[k].part != TextIndex::kNone) visit(static_cast<uint32_t>(rank), pins[k], netOwners[k]);
            }
        }
    };
    // next[range][part]: the range's count of the part's pins, then where it places the next one;
    // the room for them is taken here, and zeroed by the thread that fills it.
    std::vector<std::vector<uint32_t>> next(ranges);
    for (std::vector<uint32_t>& counts : next) counts.reserve(parts.size());
    loop.forEachIndex(ranges, [&](std::size_t range) {
        next[range].assign(parts.size(), 0);
        forEachOwnedPin(range, [&](uint32_t, const PinRef&, const PinOwner& owner) { ++next[range][owner.part]; });
    });
    firstUse_.assign(parts.size() + 1, 0);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        uint32_t at = firstUse_[part];
        for (std::vector<uint32_t>& counts : next) at += std::exchange(counts[part], at);
        firstUse_[part + 1] = at;
    }
    uses_.resize(firstUse_.back());
    std::vector<Arena> derived(ranges);
    loop.forEachIndex(ranges, [&](std::size_t range) {
        forEachOwnedPin(range, [&](uint32_t rank, const PinRef& pin, const PinOwner& owner) {
            uses_[next[range][owner.part]++] = PinUse(ownedPinNumber(pin, owner, derived[range]), rank);
        });
    });
    for (Arena& texts : derived) derived_->adopt(std::move(texts));
}

}  // namespace wirebrief
