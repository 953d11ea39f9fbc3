#pragma once
// Which part a PinRef belongs to. Reference designators may themselves hold "-" (J1-A), so a
// PinRef belongs to the LONGEST designator D of the part table such that the PinRef begins with
// D followed by "-"; the pin number is the text after that prefix. With parts J1 and J1-A,
// "J1-A-3" belongs to J1-A, pin 3.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schematic/tables.h"

namespace wirebrief {

struct PinOwner {
    uint32_t part;          // the part's position in the index
    std::string_view pin;   // the pin number: the PinRef after the designator and "-"
};

class PinOwnerIndex {
public:
    // Indexes the designators of `parts`, which must outlive the index and stay unchanged.
    explicit PinOwnerIndex(const PartTable& parts);

    // The part the PinRef belongs to, if any. Time linear in the PinRef's length (bounded by the
    // longest designator).
    std::optional<PinOwner> find(std::string_view pinRef) const;

    // The parts in the order of the index: position -> entry of the part table.
    std::size_t size() const { return parts_.size(); }
    const PartTable::value_type& part(uint32_t position) const { return *parts_[position]; }
    std::string_view designator(uint32_t position) const {
        return std::string_view(packed_).substr(packedStart_[position], packedStart_[position + 1] - packedStart_[position]);
    }

private:
    std::vector<const PartTable::value_type*> parts_;
    // The designators again, packed one after another: lookups compare against this compact
    // copy rather than the table's scattered nodes.
    std::string packed_;
    std::vector<uint32_t> packedStart_;  // by position, plus one entry for the end
    // Open addressing: each slot holds 32 bits of the hash and the position + 1 (0 when empty).
    std::vector<uint64_t> slots_;
    unsigned shift_ = 64;
    std::size_t longest_ = 0;
};

}  // namespace wirebrief
