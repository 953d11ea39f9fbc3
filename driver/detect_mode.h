#pragma once
// Mode detection: which mode a run without -m (or with -m auto) takes, from the operands' file
// extensions and, where these leave it open, from one file's content markers.

#include <string>
#include <vector>

#include "driver/input_files.h"
#include "base/result.h"

namespace wirebrief {

// "pro" or "pads", or why neither. Prints nothing.
Result<std::string> detectMode(const std::vector<std::string>& operands, InputFiles& files);

}  // namespace wirebrief
