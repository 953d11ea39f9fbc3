#pragma once

#include <string_view>

#include "schematic/pin_assignment.h"
#include "schematic/tables.h"

namespace wirebrief {

// The last step of a run: creates "outputs", builds the Schematic of the variant, writes
// outputs/<variant>-wirebrief-<project>.yaml and reports it. Returns the exit status.
// `assignment` is the run's, built from `parts` and `nets`; the stage lets it go once the merge
// is done, before the document is written.
int runOutputStage(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                   PinAssignment&& assignment, std::string_view variant, std::string_view projectName);

}  // namespace wirebrief
