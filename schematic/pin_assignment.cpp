#include "schematic/pin_assignment.h"

#include "schematic/key_order.h"
#include "base/large_buffer.h"

namespace wirebrief {

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets) : owners_(parts) {
    netsInKeyOrder_.reserve(nets.size());
    for (const auto& entry : nets) netsInKeyOrder_.push_back(&entry);
    sortInKeyOrder(netsInKeyOrder_, [](const NetTable::value_type* entry) { return std::string_view(entry->first); });

    // One pass over every PinRef, then a counting sort by part position.
    struct Found {
        uint32_t part;
        PinUse use;
    };
    std::vector<Found> found;
    std::size_t total = 0;
    for (const auto* entry : netsInKeyOrder_) total += entry->second.size();
    found.reserve(total);
    adviseLargeBuffer(found.data(), found.capacity() * sizeof(Found));
    firstUse_.assign(owners_.size() + 1, 0);
    for (uint32_t rank = 0; rank < netsInKeyOrder_.size(); ++rank) {
        for (const PinRef& ref : netsInKeyOrder_[rank]->second) {
            if (auto owner = owners_.find(ref)) {
                found.push_back(Found{owner->part, PinUse{owner->pin, rank}});
                ++firstUse_[owner->part + 1];
            }
        }
    }
    for (std::size_t i = 1; i < firstUse_.size(); ++i) firstUse_[i] += firstUse_[i - 1];
    uses_.reserve(found.size());
    adviseLargeBuffer(uses_.data(), uses_.capacity() * sizeof(PinUse));
    uses_.resize(found.size());
    std::vector<uint32_t> next(firstUse_.begin(), firstUse_.end() - 1);
    for (const Found& f : found) uses_[next[f.part]++] = f.use;
}

}  // namespace wirebrief
