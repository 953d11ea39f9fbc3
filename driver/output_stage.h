#pragma once
// The last step of a run: creates "outputs", builds the Schematic of the variant, writes
// outputs/<variant>-wirebrief-<project>.yaml and reports it.

#include <string_view>

#include "schematic/pin_assignment.h"
#include "schematic/schematic.h"
#include "schematic/tables.h"

namespace wirebrief {

// Returns the exit status: 0 when the document was written; 1 when "outputs" cannot be made, the
// document cannot be laid out (memory ran out) or written — each reported by the logger, and no
// document and no temporary file left behind. `assignment` is the run's, built from `parts` and
// `nets`; the stage lets it go once the merge is done.
int runOutputStage(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                   PinAssignment&& assignment, Variant variant, std::string_view projectName);

}  // namespace wirebrief
