#pragma once
// Which part a PinRef belongs to. Reference designators may themselves hold "-" (J1-A), so a
// PinRef belongs to the LONGEST designator D of the part table such that the PinRef begins with
// D followed by "-"; the pin number is the text after that prefix. With parts J1 and J1-A,
// "J1-A-3" belongs to J1-A, pin 3.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "schematic/tables.h"

namespace wirebrief {

struct PinOwner {
    std::string_view designator;  // a key of the part table
    std::string_view pin;         // the pin number: the PinRef after the designator and "-"
};

class PinOwnerIndex {
public:
    // Indexes the designators of `parts`, which must outlive the index.
    explicit PinOwnerIndex(const PartTable& parts);

    // The part the PinRef belongs to, if any. Time linear in the PinRef's length.
    std::optional<PinOwner> find(std::string_view pinRef) const;

private:
    // Designators by a hash that can be computed for every prefix of a PinRef in one pass.
    std::unordered_multimap<uint64_t, std::string_view> byHash_;
    std::size_t longest_ = 0;
};

}  // namespace wirebrief
