#pragma once
// Every PinRef of the NetTable with the part it belongs to (schematic/pin_owners.h says which),
// grouped by part. Built once per run and shared by the run report (parts without pins) and the
// merge. A PinRef that no part owns is left out.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/block_vector.h"
#include "base/parallel.h"
#include "base/text_pair.h"
#include "schematic/tables.h"

namespace wirebrief {

class PinAssignment {
public:
    struct PinUse : TextAndNumber {
        using TextAndNumber::TextAndNumber;
        std::string_view pin() const { return text(); }    // the pin number
        uint32_t netRank() const { return number(); }      // the net's position in the net order
    };

    // Both tables must outlive the assignment and stay unchanged. `netOrder` is the document
    // order of the nets (schematic/document_order.h). `loop` runs the look-up of the owners.
    // Allocation failure throws std::bad_alloc.
    PinAssignment(const PartTable& parts, const NetTable& nets, std::span<const uint32_t> netOrder,
                  const Loop& loop = Loop::onThisThread());

    // The pin numbers the assignment derived: whatever keeps using them takes them.
    std::unique_ptr<Arena> takeDerivedTexts() { return std::move(derived_); }

    // The PinRefs that belong to a part: its nets in net order, then the order of each net's list.
    std::span<const PinUse> pinsOf(uint32_t part) const {
        return std::span<const PinUse>(uses_).subspan(firstUse_[part], firstUse_[part + 1] - firstUse_[part]);
    }
    // Where the part's uses begin among all uses.
    uint32_t firstUseOf(uint32_t part) const { return firstUse_[part]; }
    std::size_t useCount() const { return uses_.size(); }

private:
    std::unique_ptr<Arena> derived_ = std::make_unique<Arena>();  // pin numbers after a shorter designator ("A-3")
    std::vector<uint32_t> firstUse_;  // by part, plus one entry for the end
    BlockVector<PinUse> uses_;
};

}  // namespace wirebrief
