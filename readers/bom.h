#pragma once
// The BOM workbook read into a part table. The first sheet's first row names the columns
// ("Ref Designator", "Description", "Part Number", "DEPOP", "Internal ID"); every later row with
// a designator is one part, and a later row replaces an earlier one of the same designator whole.
// Errors are values: the workbook reader's text, "empty BOM file" for a sheet without rows, or
// "out of memory"; nothing throws.
//
// How the sheet is read is the caller's choice (xlsx::SheetReading): in place on the calling
// thread, or with parts of the work beside it. The table and the error are the same either way.

#include <string>
#include <string_view>

#include "base/result.h"
#include "readers/xlsx/sheet_reading.h"
#include "schematic/tables.h"

namespace wirebrief {

// Reads the BOM workbook at `path`, its sheet as `reading` says (by default in place on the calling
// thread).
Result<PartTable> parseBOM(const std::string& path, const xlsx::SheetReading& reading = {});

// The same for a workbook's bytes in memory; parseBOM is this after reading the file.
Result<PartTable> parseBOMBytes(std::string_view bytes, const xlsx::SheetReading& reading = {});

}  // namespace wirebrief
