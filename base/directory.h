#pragma once
// Creating a directory.

#include <string>

#include "base/result.h"

namespace wirebrief {

// Creates the directory at `path` and those of its parents that are missing (rwxr-xr-x before
// the umask on POSIX); an existing directory, or a link to one, is fine. The error names the
// operation, the directory that could not be made and the reason ("mkdir outputs: not a
// directory").
Status createDirectories(const std::string& path);

}  // namespace wirebrief
