#pragma once

#include <string>

#include "schematic/schematic.h"

namespace wirebrief {

// The YAML document of a Schematic: "components" then "nets", keys in key order, 4-space
// indentation, each text in the scalar style its content calls for. The result ends with a line
// feed.
std::string writeSchematicDocument(const Schematic& schematic);

}  // namespace wirebrief
