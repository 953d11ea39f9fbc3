#pragma once

#include <string_view>

#include "schematic/pin_assignment.h"
#include "schematic/schematic.h"
#include "schematic/tables.h"

namespace wirebrief {

// Builds the Schematic of one variant ("show": depopulated parts kept and marked; "hide": left
// out; any other text: kept, unmarked). The result points into the three tables.
//
// Each pin is stored under its pin name, or its number when the name is missing, empty, "N/A" or
// the number itself. Where several pins share a key, the pin that comes last in pin-number order
// keeps it; where one pin number stands in several nets, the net that comes last in the key
// order of net names wins. The result depends only on the tables' contents.
Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant);

// The same with the run's assignment of PinRefs to parts, built from the same tables.
Schematic mergeSchematic(const PinAssignment& assignment, const PinNameTable& pinNames, const NetTable& nets,
                         std::string_view variant);

}  // namespace wirebrief
