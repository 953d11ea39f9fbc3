#include "schematic/pin_assignment.h"

#include <cstring>

#include "schematic/key_order.h"

namespace wirebrief {
namespace {

// The part a designator of the net table belongs to: the designator itself when it is a part,
// else its longest prefix before a "-" that is one.
struct Owner {
    uint32_t part = TextIndex::kNone;
    std::size_t length = 0;  // of the owning designator: the whole designator, or a prefix
};

Owner ownerOf(const PartTable& parts, std::string_view designator) {
    if (const uint32_t part = parts.find(designator); part != TextIndex::kNone) return {part, designator.size()};
    for (std::size_t cut = designator.rfind('-'); cut != std::string_view::npos && cut > 0;
         cut = designator.rfind('-', cut - 1)) {
        if (const uint32_t part = parts.find(designator.substr(0, cut)); part != TextIndex::kNone) return {part, cut};
    }
    return {};
}

}  // namespace

PinAssignment::PinAssignment(const PartTable& parts, const NetTable& nets) {
    netsInKeyOrder_ = keyOrderPermutation(nets.names());

    std::vector<Owner> owners(nets.designators().size());
    for (uint32_t d = 0; d < owners.size(); ++d) owners[d] = ownerOf(parts, nets.designators().text(d));

    // Count each part's uses, then place them: a counting sort by part.
    firstUse_.assign(parts.size() + 1, 0);
    for (uint32_t net : netsInKeyOrder_) {
        for (const PinRef& pin : nets.pins(net)) {
            if (const Owner& owner = owners[pin.Designator]; owner.part != TextIndex::kNone) ++firstUse_[owner.part + 1];
        }
    }
    for (std::size_t i = 1; i < firstUse_.size(); ++i) firstUse_[i] += firstUse_[i - 1];
    uses_.resize(firstUse_.back());
    std::vector<uint32_t> next(firstUse_.begin(), firstUse_.end() - 1);
    for (uint32_t rank = 0; rank < netsInKeyOrder_.size(); ++rank) {
        for (const PinRef& pin : nets.pins(netsInKeyOrder_[rank])) {
            const Owner& owner = owners[pin.Designator];
            if (owner.part == TextIndex::kNone) continue;
            std::string_view number = pin.Pin;
            const std::string_view designator = nets.designator(pin);
            if (owner.length < designator.size()) {
                // Owned by a shorter designator: the pin number is the rest of the designator,
                // a "-" and the pin.
                const std::string_view rest = designator.substr(owner.length + 1);
                char* text = arena_->allocateBytes(rest.size() + 1 + pin.Pin.size());
                std::memcpy(text, rest.data(), rest.size());
                text[rest.size()] = '-';
                std::memcpy(text + rest.size() + 1, pin.Pin.data(), pin.Pin.size());
                number = std::string_view(text, rest.size() + 1 + pin.Pin.size());
            }
            uses_[next[owner.part]++] = PinUse{number, rank};
        }
    }
}

}  // namespace wirebrief
