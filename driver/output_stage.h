#pragma once
// The last step of a run: creates "outputs", builds the Schematic of the variant, writes
// outputs/<variant>-wirebrief-<project>.yaml and reports it.

#include <string_view>

#include "base/parallel.h"
#include "driver/schedule.h"
#include "schematic/pin_assignment.h"
#include "schematic/schematic.h"

namespace wirebrief {

// Returns the exit status: 0 when the document was written; 1 when "outputs" cannot be made, the
// document cannot be laid out (memory ran out) or written — each reported by the logger, and no
// document and no temporary file left behind. `assignment` is the run's, built from the tables;
// the stage lets it go once the merge is done. `loop` runs the merge and the document's layout.
int runOutputStage(const RunTables& tables, PinAssignment&& assignment, Variant variant, std::string_view projectName,
                   const Loop& loop);

}  // namespace wirebrief
