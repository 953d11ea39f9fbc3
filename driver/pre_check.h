#pragma once
// The pre-check: a look into one input file for signs of the other format than the mode's. It
// warns and never stops the run.

#include <string>
#include <string_view>
#include <vector>

#include "driver/input_files.h"

namespace wirebrief {

// The file the pre-check looks at: the second operand when the first is a workbook, else the
// first; empty when there is none.
std::string preCheckPath(const std::vector<std::string>& operands);

// The warning line when the file at `path` seems to be of the other format than `mode`, or
// nothing (also when it cannot be read: its reader says so). Reads the file through `files`.
// Allocation failure throws std::bad_alloc.
std::string_view preCheckWarning(std::string_view mode, const std::string& path, InputFiles& files);

}  // namespace wirebrief
