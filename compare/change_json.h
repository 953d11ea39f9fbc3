#pragma once
// The change document in JSON: the same content as the YAML document, in the same order,
// indented by 2 spaces a level. JSON has no bytes: a text that is not valid UTF-8 (a "!!binary"
// text of a brief) stands as the base64 text of its bytes, as in the brief's JSON Schema.

#include <string>

#include "compare/brief_diff.h"

namespace wirebrief {

// The whole document, with a final line break. Throws std::bad_alloc.
std::string changeDocumentJson(const BriefChanges& changes);

}  // namespace wirebrief
