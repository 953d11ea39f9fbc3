#pragma once
// The run report: the project line, the totals, and a warning for every part that no net names.

#include <string>
#include <string_view>
#include <vector>

#include "schematic/pin_assignment.h"
#include "schematic/tables.h"

namespace wirebrief {

// "Part %s in BOM but not found in Netlist" for every part that no PinRef belongs to, in the
// document's key order of the designators.
std::vector<std::string> unmatchedPartWarnings(const PartTable& parts, const PinAssignment& assignment);

// The report's lines: project line, totals, warnings (at most 20 shown).
std::string formatRunReport(std::string_view projectName, std::string_view mode, std::size_t parts, std::size_t nets,
                            const std::vector<std::string>& warnings);

}  // namespace wirebrief
