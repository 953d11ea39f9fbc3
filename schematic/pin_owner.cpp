#include "schematic/pin_owner.h"

#include <bit>
#include <cstring>

namespace wirebrief {
namespace {

// FNV-1a: the hash of a prefix extends to the next byte in O(1), so every prefix of a PinRef
// that ends before a "-" is hashed in one pass.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

inline uint64_t extend(uint64_t hash, char byte) {
    return (hash ^ static_cast<unsigned char>(byte)) * kFnvPrime;
}

inline uint64_t mixed(uint64_t hash) {
    // Fibonacci hashing spreads FNV's weaker low bits over the high ones.
    return hash * 0x9E3779B97F4A7C15ULL;
}

inline uint64_t makeSlot(uint64_t mixedHash, uint32_t position) {
    return (mixedHash & 0xFFFFFFFF00000000ULL) | (static_cast<uint64_t>(position) + 1);
}

}  // namespace

PinOwnerIndex::PinOwnerIndex(const PartTable& parts) {
    parts_.reserve(parts.size());
    packedStart_.reserve(parts.size() + 1);
    std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, parts.size() * 2));
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    slots_.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (const auto& entry : parts) {
        const std::string& designator = entry.first;
        uint64_t hash = kFnvOffset;
        for (char c : designator) hash = extend(hash, c);
        auto position = static_cast<uint32_t>(parts_.size());
        parts_.push_back(&entry);
        packedStart_.push_back(static_cast<uint32_t>(packed_.size()));
        packed_ += designator;
        longest_ = std::max(longest_, designator.size());
        uint64_t m = mixed(hash);
        std::size_t slot = m >> shift_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = makeSlot(m, position);
    }
    packedStart_.push_back(static_cast<uint32_t>(packed_.size()));
}

std::optional<PinOwner> PinOwnerIndex::find(std::string_view pinRef) const {
    std::optional<PinOwner> owner;
    const std::size_t mask = slots_.size() - 1;
    // Only prefixes up to the longest designator can match; the last match is the longest.
    std::size_t limit = std::min(pinRef.size(), longest_ + 1);
    uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < limit; ++i) {
        if (pinRef[i] == '-' && i > 0) {
            uint64_t m = mixed(hash);
            uint64_t tag = m & 0xFFFFFFFF00000000ULL;
            for (std::size_t slot = m >> shift_; slots_[slot] != 0; slot = (slot + 1) & mask) {
                if ((slots_[slot] & 0xFFFFFFFF00000000ULL) != tag) continue;
                auto position = static_cast<uint32_t>((slots_[slot] & 0xFFFFFFFFULL) - 1);
                uint32_t start = packedStart_[position];
                if (packedStart_[position + 1] - start == i && std::memcmp(packed_.data() + start, pinRef.data(), i) == 0) {
                    owner = PinOwner{position, pinRef.substr(i + 1)};
                    break;
                }
            }
        }
        hash = extend(hash, pinRef[i]);
    }
    return owner;
}

}  // namespace wirebrief
