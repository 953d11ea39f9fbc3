#include "schematic/pin_owner.h"

#include <bit>

namespace wirebrief {
namespace {

// FNV-1a: the hash of a prefix extends to the next byte in O(1), so every prefix of a PinRef
// that ends before a "-" is hashed in one pass.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

inline uint64_t extend(uint64_t hash, char byte) {
    return (hash ^ static_cast<unsigned char>(byte)) * kFnvPrime;
}

inline uint64_t slotOf(uint64_t hash, unsigned shift) {
    // Fibonacci hashing spreads FNV's weaker low bits over the table.
    return (hash * 0x9E3779B97F4A7C15ULL) >> shift;
}

}  // namespace

PinOwnerIndex::PinOwnerIndex(const PartTable& parts) {
    parts_.reserve(parts.size());
    std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, parts.size() * 2));
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (const auto& entry : parts) {
        uint64_t hash = kFnvOffset;
        for (char c : entry.first) hash = extend(hash, c);
        auto position = static_cast<uint32_t>(parts_.size());
        parts_.push_back(&entry);
        longest_ = std::max(longest_, entry.first.size());
        std::size_t slot = slotOf(hash, shift_);
        while (slots_[slot].position != 0) slot = (slot + 1) & mask;
        slots_[slot] = Slot{hash, position + 1};
    }
}

std::optional<PinOwner> PinOwnerIndex::find(std::string_view pinRef) const {
    std::optional<PinOwner> owner;
    const std::size_t mask = slots_.size() - 1;
    // Only prefixes up to the longest designator can match; the last match is the longest.
    std::size_t limit = std::min(pinRef.size(), longest_ + 1);
    uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < limit; ++i) {
        if (pinRef[i] == '-' && i > 0) {
            std::string_view prefix = pinRef.substr(0, i);
            for (std::size_t slot = slotOf(hash, shift_); slots_[slot].position != 0; slot = (slot + 1) & mask) {
                uint32_t position = slots_[slot].position - 1;
                if (slots_[slot].hash == hash && parts_[position]->first == prefix) {
                    owner = PinOwner{position, parts_[position]->first, pinRef.substr(i + 1)};
                    break;
                }
            }
        }
        hash = extend(hash, pinRef[i]);
    }
    return owner;
}

}  // namespace wirebrief
