#pragma once
// The merge: the Schematic of one variant from the three tables, in document order.

#include "base/parallel.h"
#include "schematic/document_order.h"
#include "schematic/pin_assignment.h"
#include "schematic/schematic.h"
#include "schematic/tables.h"

namespace wirebrief {

// Builds the Schematic of a variant: every part of the table (in the hide variant, every part
// that is not depopulated) with its description, part number, internal ID, depopulation mark and
// pins, components in document order and each one's pins in key order of their keys; its nets
// are the NetTable's, in document order. The result points into the three tables and `order`.
// `assignment` is the run's, built from `parts`, `nets` and `order.Nets`; the merge keeps its
// derived texts and lets the rest go. `loop` runs the building of the parts' pins.
//
// Each pin is stored under its pin name, or its number when the name is missing, empty, "N/A" or
// the number itself. Where several pins share a key, the pin that comes last in pin-number order
// keeps it; where one pin number stands in several nets, the net that comes last in the key
// order of net names wins. The result depends only on the tables' contents.
//
// Allocation failure throws std::bad_alloc (the output stage reports it).
Schematic mergeSchematic(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets,
                         PinAssignment assignment, const DocumentOrder& order, Variant variant,
                         const Loop& loop = Loop::onThisThread());

}  // namespace wirebrief
