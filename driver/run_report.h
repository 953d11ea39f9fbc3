#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schematic/pin_assignment.h"
#include "schematic/tables.h"

namespace wirebrief {

// "Part %s in BOM but not found in Netlist" for every part that no PinRef belongs to, in the
// document's key order of the designators.
std::vector<std::string> unmatchedPartWarnings(const PinAssignment& assignment);

// The run report: project line, totals, warnings (at most 20 shown).
std::string formatRunReport(std::string_view projectName, std::string_view mode, const PartTable& parts,
                            const NetTable& nets, const std::vector<std::string>& warnings);

}  // namespace wirebrief
