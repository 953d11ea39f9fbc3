#include "schematic/pin_owner.h"

namespace wirebrief {
namespace {

// FNV-1a: the hash of a prefix extends to the next byte in O(1).
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

inline uint64_t extend(uint64_t hash, char byte) {
    return (hash ^ static_cast<unsigned char>(byte)) * kFnvPrime;
}

}  // namespace

PinOwnerIndex::PinOwnerIndex(const PartTable& parts) {
    byHash_.reserve(parts.size());
    for (const auto& [designator, attributes] : parts) {
        uint64_t hash = kFnvOffset;
        for (char c : designator) hash = extend(hash, c);
        byHash_.emplace(hash, designator);
        longest_ = std::max(longest_, designator.size());
    }
}

std::optional<PinOwner> PinOwnerIndex::find(std::string_view pinRef) const {
    std::optional<PinOwner> owner;
    // Only prefixes up to the longest designator can match; the last match is the longest.
    std::size_t limit = std::min(pinRef.size(), longest_ + 1);
    uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < limit; ++i) {
        if (pinRef[i] == '-' && i > 0) {
            auto [first, last] = byHash_.equal_range(hash);
            for (auto it = first; it != last; ++it) {
                if (it->second == pinRef.substr(0, i)) {
                    owner = PinOwner{it->second, pinRef.substr(i + 1)};
                    break;
                }
            }
        }
        hash = extend(hash, pinRef[i]);
    }
    return owner;
}

}  // namespace wirebrief
