#pragma once
// The Standard ASCII netlist: part attribute blocks after "*MISC*", signal lists after "*NET*".
// Found by four patterns (readers/standard_patterns.h); all other text is passed over. The parts
// and the nets are two independent reads of the same bytes, which the tables view into: the
// bytes must outlive them. Content never fails; allocation failure throws std::bad_alloc.
// (The format has no pin names: a run of this format has an empty pin-name table.)

#include <string_view>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

// The parts, from the part blocks after the first "*MISC*".
PartTable readStandardParts(std::string_view content);

// The nets, from the signal headers after the first "*NET*".
NetTable readStandardNets(std::string_view content);

struct StandardNetlist {
    PartTable Parts;
    NetTable Nets;
};

// Both, one after the other; the only error is "out of memory".
Result<StandardNetlist> parseStandardNetlist(std::string_view content);

}  // namespace wirebrief
