#include "schematic/pin_assignment.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "base/parallel.h"
#include "schematic/key_order.h"

namespace wirebrief {
namespace {

// The part a designator of the net table belongs to: the designator itself when it is a part,
// else its longest prefix before a "-" that is one.
struct Owner {
    uint32_t part = TextIndex::kNone;
    uint32_t length = 0;  // of the owning designator: the whole designator, or a prefix
};

// The part designators by a hash that extends from a prefix to the next byte in O(1), so that
// every prefix of a designator is looked up in one pass: the work for a designator is bounded by
// the longest part designator, whatever its dashes. (The hash's multiplier is drawn per process,
// so a hostile input cannot be built to collide.)
class PrefixOwners {
public:
    explicit PrefixOwners(const PartTable& parts) : parts_(parts) {
        multiplier_ = (hashText("prefix owners") | 1) * 2 + 1;
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, parts.size() * 2));
        slots_.assign(capacity, 0);
        for (uint32_t part = 0; part < parts.size(); ++part) {
            const std::string_view designator = parts.designator(part);
            longest_ = std::max(longest_, designator.size());
            uint64_t hash = kStart;
            for (char c : designator) hash = extend(hash, c);
            std::size_t slot = hash & (capacity - 1);
            while (slots_[slot] != 0) slot = (slot + 1) & (capacity - 1);
            slots_[slot] = (hash & kTagMask) | (static_cast<uint64_t>(part) + 1);
        }
    }

    // The longest proper prefix of the designator that ends before a "-" and is a part.
    Owner find(std::string_view designator) const {
        Owner owner;
        const std::size_t mask = slots_.size() - 1;
        const std::size_t limit = std::min(designator.size(), longest_ + 1);
        uint64_t hash = kStart;
        for (std::size_t i = 0; i < limit; ++i) {
            if (designator[i] == '-' && i > 0) {
                const uint64_t tag = hash & kTagMask;
                for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
                    if ((slots_[slot] & kTagMask) != tag) continue;
                    const auto part = static_cast<uint32_t>((slots_[slot] & 0xFFFFFFFFULL) - 1);
                    if (parts_.designator(part) == designator.substr(0, i)) {
                        owner = Owner{part, static_cast<uint32_t>(i)};
                        break;
                    }
                }
            }
            hash = extend(hash, designator[i]);
        }
        return owner;
    }

private:
    static constexpr uint64_t kStart = 0x9E3779B97F4A7C15ULL;
    static constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ULL;
    // The slot index takes the low bits, the tag the high ones: mixed after each byte.
    uint64_t extend(uint64_t hash, char byte) const {
        hash = (hash + static_cast<unsigned char>(byte)) * multiplier_;
        return hash ^ (hash >> 29);
    }

    const PartTable& parts_;
    uint64_t multiplier_ = 0;
    std::vector<uint64_t> slots_;  // the high 32 bits of the hash, and the part + 1
    std::size_t longest_ = 0;
};

// Cuts the ranks of the nets into at most `count` ranges of about as many pins each: range r is
// [bounds[r], bounds[r + 1]).
std::vector<std::size_t> rankRanges(const NetTable& nets, const std::vector<uint32_t>& netsInKeyOrder, std::size_t count) {
    std::size_t total = 0;
    for (uint32_t net : netsInKeyOrder) total += nets.pins(net).size();
    std::vector<std::size_t> bounds = {0};
    std::size_t seen = 0;
    for (std::size_t rank = 0; rank < netsInKeyOrder.size() && bounds.size() < count; ++rank) {
        seen += nets.pins(netsInKeyOrder[rank]).size();
        if (seen * count >= total * bounds.size()) bounds.push_back(rank + 1);
    }
    if (bounds.back() != netsInKeyOrder.size()) bounds.push_back(netsInKeyOrder.size());
    return bounds;
}

}  // namespace

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets,
                             std::optional<std::vector<uint32_t>> netsInKeyOrder) {
    // The owner of every pin of the table, in slices on every thread, while the nets are sorted
    // (when the caller has not sorted them).
    // Most designators are parts themselves; the prefixes are looked up afterwards, only for
    // designators that are not and hold a "-".
    const std::span<const PinRef> pins = nets.allPins();
    BlockVector<Owner> owners(pins.size());
    constexpr uint32_t kPending = TextIndex::kNone - 1;
    std::vector<std::function<void()>> tasks;
    if (netsInKeyOrder) {
        netsInKeyOrder_ = std::move(*netsInKeyOrder);
    } else {
        tasks.emplace_back([&] { netsInKeyOrder_ = keyOrderPermutation(nets.names()); });
    }
    const std::size_t slices = sliceCount();
    for (std::size_t slice = 0; slice < slices; ++slice) {
        tasks.emplace_back([&, slice] {
            const std::size_t begin = pins.size() * slice / slices, end = pins.size() * (slice + 1) / slices;
            // In batches, whose look-ups overlap (TextIndex::findEach).
            constexpr std::size_t kBatch = 64;
            std::string_view designators[kBatch];
            uint32_t found[kBatch];
            for (std::size_t at = begin; at < end; at += kBatch) {
                const std::size_t count = std::min(kBatch, end - at);
                for (std::size_t k = 0; k < count; ++k) designators[k] = pins[at + k].designator();
                parts.findEach(std::span(designators, count), found);
                for (std::size_t k = 0; k < count; ++k) {
                    if (found[k] != TextIndex::kNone) {
                        owners[at + k] = Owner{found[k], static_cast<uint32_t>(designators[k].size())};
                    } else if (designators[k].find('-') != std::string_view::npos) {
                        owners[at + k].part = kPending;
                    }
                }
            }
        });
    }
    runTasks(tasks);
    std::optional<PrefixOwners> prefixOwners;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (owners[i].part != kPending) continue;
        if (!prefixOwners) prefixOwners.emplace(parts);
        owners[i] = prefixOwners->find(pins[i].designator());
    }

    // Count each part's uses, then place them: a counting sort by part, on every thread. The
    // ranks are cut into ranges of about as many pins each; a range places a part's uses after
    // those that the ranges before it hold.
    const std::vector<std::size_t> bounds = rankRanges(nets, netsInKeyOrder_, std::min<std::size_t>(threadCount(), 4));
    const std::size_t ranges = bounds.size() - 1;
    // Calls visit(range, rank, the owners of the net's pins, the net's pins) for every net, the
    // ranges at the same time.
    auto inRanges = [&](const auto& visit) {
        std::vector<std::function<void()>> tasks;
        for (std::size_t range = 0; range < ranges; ++range) {
            tasks.emplace_back([&, range] {
                for (std::size_t rank = bounds[range]; rank < bounds[range + 1]; ++rank) {
                    const uint32_t net = netsInKeyOrder_[rank];
                    visit(range, static_cast<uint32_t>(rank), owners.data() + nets.firstPinOf(net), nets.pins(net));
                }
            });
        }
        runTasks(tasks);
    };
    std::vector<std::vector<uint32_t>> next(ranges, std::vector<uint32_t>(parts.size(), 0));
    inRanges([&](std::size_t range, uint32_t, const Owner* netOwners, std::span<const PinRef> netPins) {
        for (std::size_t k = 0; k < netPins.size(); ++k) {
            if (netOwners[k].part != TextIndex::kNone) ++next[range][netOwners[k].part];
        }
    });
    firstUse_.assign(parts.size() + 1, 0);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        uint32_t at = firstUse_[part];
        for (std::vector<uint32_t>& counts : next) at += std::exchange(counts[part], at);
        firstUse_[part + 1] = at;
    }
    uses_.resize(firstUse_.back());

    std::vector<Arena> derived(ranges);
    inRanges([&](std::size_t range, uint32_t rank, const Owner* netOwners, std::span<const PinRef> netPins) {
        for (std::size_t k = 0; k < netPins.size(); ++k) {
            const Owner& owner = netOwners[k];
            if (owner.part == TextIndex::kNone) continue;
            const PinRef& pin = netPins[k];
            std::string_view number = pin.pin();
            if (owner.length < pin.designator().size()) {
                // Owned by a shorter designator: the pin number is the rest of the designator, a
                // "-" and the pin.
                const std::string_view rest = pin.designator().substr(owner.length + 1);
                char* text = derived[range].allocateBytes(rest.size() + 1 + pin.pin().size());
                std::memcpy(text, rest.data(), rest.size());
                text[rest.size()] = '-';
                std::memcpy(text + rest.size() + 1, pin.pin().data(), pin.pin().size());
                number = std::string_view(text, rest.size() + 1 + pin.pin().size());
            }
            uses_[next[range][owner.part]++] = PinUse(number, rank);
        }
    });
    for (Arena& texts : derived) arena_->adopt(std::move(texts));
}

}  // namespace wirebrief
