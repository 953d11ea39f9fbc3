#pragma once

#include <string_view>

#include "schematic/tables.h"

namespace wirebrief {

// The last step of a run: creates "outputs", builds the Schematic of the variant, writes
// outputs/<variant>-wirebrief-<project>.yaml and reports it. Returns the exit status.
int runOutputStage(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                   std::string_view variant, std::string_view projectName);

}  // namespace wirebrief
