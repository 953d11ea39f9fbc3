#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

// Reads the BOM workbook at `path`: the first sheet's first row names the columns
// ("Ref Designator", "Description", "Part Number", "DEPOP", "Internal ID"); every later row is
// one part. The error is the workbook reader's text, or "empty BOM file".
Result<PartTable> parseBOM(const std::string& path);

// The same for a workbook's bytes in memory; parseBOM is this after reading the file.
Result<PartTable> parseBOMBytes(std::string_view bytes);

}  // namespace wirebrief
