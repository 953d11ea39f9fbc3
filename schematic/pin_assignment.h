#pragma once
// Every PinRef of the NetTable with the part it belongs to, grouped by part. Built once per run
// and shared by the run report (parts without pins) and the merge.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "schematic/pin_owner.h"
#include "schematic/tables.h"

namespace wirebrief {

class PinAssignment {
public:
    struct PinUse {
        std::string_view pin;  // the pin number
        uint32_t netRank;      // the net's position in netsInKeyOrder()
    };

    // Both tables must outlive the assignment and stay unchanged.
    PinAssignment(const PartTable& parts, const NetTable& nets);

    const PinOwnerIndex& owners() const { return owners_; }

    // The entries of the NetTable in the key order of their names.
    const std::vector<const NetTable::value_type*>& netsInKeyOrder() const { return netsInKeyOrder_; }

    // The PinRefs that belong to the part at `position` of owners(): nets in key order, then
    // the order of each net's list.
    std::span<const PinUse> pinsOf(uint32_t position) const {
        return std::span<const PinUse>(uses_).subspan(firstUse_[position], firstUse_[position + 1] - firstUse_[position]);
    }

private:
    PinOwnerIndex owners_;
    std::vector<const NetTable::value_type*> netsInKeyOrder_;
    std::vector<uint32_t> firstUse_;  // by part position, plus one entry for the end
    std::vector<PinUse> uses_;
};

}  // namespace wirebrief
