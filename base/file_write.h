#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace wirebrief {

// Creates the directory (one level, rwxr-xr-x before the umask); an existing directory, or a link
// to one, is fine. The error names the operation, the path and the reason ("mkdir outputs: not a
// directory").
Status createOutputDirectory(const std::string& path);

// Replaces the file at `path` with `content` in one step: the content goes to a new temporary
// file beside it (created exclusively, never through a link), which is then renamed over the
// target. A failure leaves an existing file untouched and no temporary file behind. A new file
// gets rw-r--r-- before the umask; an existing one keeps its permission bits.
Status replaceFile(const std::string& path, std::string_view content);

}  // namespace wirebrief
