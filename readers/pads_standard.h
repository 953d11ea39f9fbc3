#pragma once
// The Standard ASCII netlist: part attribute blocks after "*MISC*", signal lists after "*NET*".

#include <string>
#include <string_view>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

struct StandardNetlist {
    PartTable parts;
    PinNameTable pinNames;  // always empty: the format carries no pin names
    NetTable nets;
};

// Reads the tables from the file's bytes. Content never fails.
StandardNetlist parsePadsStandardText(std::string_view content);

// Reads the file and its tables; the error is the file read's.
Result<StandardNetlist> parsePadsStandard(const std::string& path);

}  // namespace wirebrief
