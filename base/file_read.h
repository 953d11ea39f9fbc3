#pragma once

#include <string>

#include "base/result.h"

namespace wirebrief {

// Reads a whole file into memory. On failure the error text is "open PATH: reason" or
// "read PATH: reason", with the path as given and the system's reason in lower case.
// A FIFO without a writer reads as empty instead of blocking.
Result<std::string> readWholeFile(const std::string& path);

}  // namespace wirebrief
