#pragma once
// Relationship parts (.rels): how the parts of a package point at each other.

#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

// The relationships of a .rels part, in stored order.
Result<std::vector<Relationship>> readRelationships(ZipPackage& package, const ZipEntry& entry,
                                                    MemoryBudget& budget);

// True for the officeDocument relationship type, Transitional or Strict.
bool isOfficeDocumentType(std::string_view type);

// The part name that a relationship target stands for, seen from a part in `folder` (which is
// empty or ends with "/"): a target beginning with "/" counts from the package root, the result
// is cleaned and has no leading "/".
std::string resolveTarget(std::string_view folder, std::string_view target);

// The relationship part of a part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
std::string relationshipPartName(std::string_view partName);

// The folder of a part name, with its final "/": "xl/workbook.xml" gives "xl/".
std::string_view partFolder(std::string_view partName);

}  // namespace wirebrief::xlsx
