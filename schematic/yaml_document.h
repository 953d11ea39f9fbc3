#pragma once
// The YAML document of a Schematic: "components" then "nets", 4-space indentation, each text in
// the scalar style its content calls for (schematic/yaml_scalar.h). The Schematic is already in
// document order; the writer only lays it out.
//
// The document is laid out in pieces (ranges of components, ranges of nets), which `loop` may lay
// out at the same time; they are handed on in order, so that it never needs to be held whole.

#include <functional>
#include <string>
#include <string_view>

#include "base/parallel.h"
#include "base/result.h"
#include "schematic/schematic.h"

namespace wirebrief {

// Calls put(piece) for each piece of the document, in order; the pieces joined are the document,
// which ends with a line feed. A failed put ends the writing with its error. Allocation failure
// throws std::bad_alloc.
Status writeSchematicDocument(const Schematic& schematic, const std::function<Status(std::string_view)>& put,
                              const Loop& loop = Loop::onThisThread());

// The whole document as one text.
std::string schematicDocument(const Schematic& schematic);

}  // namespace wirebrief
