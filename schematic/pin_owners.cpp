#include "schematic/pin_owners.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace wirebrief {
namespace {

// The longest proper prefix of a designator that ends before a "-" and is a part, for the
// designators that are no part themselves.
class PrefixOwners {
public:
    explicit PrefixOwners(const PartTable& parts);
    PinOwner find(std::string_view designator) const;

private:
    static constexpr uint64_t kStart = 0x9E3779B97F4A7C15ULL;
    // The slot index takes the low bits of a hash, the tag its high ones.
    static constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ULL;

    uint64_t extend(uint64_t hash, char byte) const {
        hash = (hash + static_cast<unsigned char>(byte)) * multiplier_;
        return hash ^ (hash >> 29);
    }

    const PartTable& parts_;
    uint64_t multiplier_ = 0;
    std::vector<uint64_t> slots_;  // the high 32 bits of the hash, and the part + 1
    std::size_t longest_ = 0;
};

PrefixOwners::PrefixOwners(const PartTable& parts) : parts_(parts) {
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

PinOwner PrefixOwners::find(std::string_view designator) const {
    PinOwner owner;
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
                    owner = PinOwner{part, static_cast<uint32_t>(i)};
                    break;
                }
            }
        }
        hash = extend(hash, designator[i]);
    }
    return owner;
}

}  // namespace

BlockVector<PinOwner> findPinOwners(const PartTable& parts, const NetTable& nets, const Loop& loop) {
    const std::span<const PinRef> pins = nets.allPins();
    BlockVector<PinOwner> owners(pins.size());
    // The whole designator, the longest candidate: a part itself for most pins.
    loop.forEachRange(pins.size(), {}, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view designator = pins[i].designator();
            const uint32_t part = parts.find(designator);
            if (part != TextIndex::kNone) owners[i] = PinOwner{part, static_cast<uint32_t>(designator.size())};
        }
    });
    // Else its prefixes before a "-".
    std::optional<PrefixOwners> prefixOwners;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (owners[i].part != TextIndex::kNone || pins[i].designator().find('-') == std::string_view::npos) continue;
        if (!prefixOwners) prefixOwners.emplace(parts);
        owners[i] = prefixOwners->find(pins[i].designator());
    }
    return owners;
}

std::string_view ownedPinNumber(const PinRef& pin, const PinOwner& owner, Arena& derived) {
    if (owner.length == pin.designator().size()) return pin.pin();
    const std::string_view rest = pin.designator().substr(owner.length + 1);
    char* text = derived.allocateBytes(rest.size() + 1 + pin.pin().size());
    std::memcpy(text, rest.data(), rest.size());
    text[rest.size()] = '-';
    std::memcpy(text + rest.size() + 1, pin.pin().data(), pin.pin().size());
    return std::string_view(text, rest.size() + 1 + pin.pin().size());
}

}  // namespace wirebrief
