#pragma once
// The change document in YAML, with the presentation of the brief itself: 4 spaces a level,
// lists indented under their keys, "{}" and "[]" for empty collections, long and multi-line keys
// in the explicit "? " form, every text in the style schematic/yaml_scalar.h chooses; counts and
// booleans as plain numbers and words.

#include <string>

#include "compare/brief_diff.h"

namespace wirebrief {

// The whole document. Throws std::bad_alloc.
std::string changeDocumentYaml(const BriefChanges& changes);

}  // namespace wirebrief
