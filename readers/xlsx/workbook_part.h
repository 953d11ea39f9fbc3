#pragma once
// The workbook part: the list of sheets and the workbook's date system.

#include <optional>
#include <string>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

struct SheetListing {
    std::string name;                           // as stored
    std::optional<std::string> relationshipId;  // r:id
};

struct WorkbookPart {
    std::vector<SheetListing> sheets;  // in tab order, every kind of sheet
    bool date1904 = false;
};

// Fails with "expected element type <workbook> but have <NAME>" when the root element is not a
// SpreadsheetML workbook (another kind of document package).
Result<WorkbookPart> readWorkbookPart(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget);

}  // namespace wirebrief::xlsx
