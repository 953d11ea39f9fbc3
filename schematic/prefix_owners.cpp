#include "schematic/prefix_owners.h"

#include <algorithm>
#include <bit>

namespace wirebrief {
namespace {

constexpr uint64_t kStart = 0x9E3779B97F4A7C15ULL;
// The slot index takes the low bits of a hash, the tag its high ones.
constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ULL;

}  // namespace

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

uint64_t PrefixOwners::extend(uint64_t hash, char byte) const {
    hash = (hash + static_cast<unsigned char>(byte)) * multiplier_;
    return hash ^ (hash >> 29);
}

PrefixOwners::Owner PrefixOwners::find(std::string_view designator) const {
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

}  // namespace wirebrief
