#pragma once
// The Standard ASCII netlist: part attribute blocks after "*MISC*", signal lists after "*NET*".
// Found by four patterns (readers/standard_patterns.h); all other text is passed over.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

struct StandardNetlist {
    PartTable Parts;  // from the part blocks after the first "*MISC*"
    NetTable Nets;    // from the signal headers after the first "*NET*"
    // The nets' ids in key order of their names (keyOrderPermutation), or nothing when memory
    // ran short for it: the pin assignment sorts them then.
    std::optional<std::vector<uint32_t>> NetsInKeyOrder;
};

// Reads the tables from the file's bytes, which the tables view into: the bytes must outlive
// them. The parts and the nets are read at the same time. Content never fails; the only error is
// "out of memory". (The format has no pin names: a run of this format has an empty pin-name
// table.)
Result<StandardNetlist> parseStandardNetlist(std::string_view content);

}  // namespace wirebrief
