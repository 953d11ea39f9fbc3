#pragma once

#include <string>

namespace wirebrief {

// "OP PATH: reason" for an errno value: the operation word ("open", "read", "write", ...), the
// path as the user wrote it, and the system's reason in lower case.
std::string fileErrorText(const char* operation, const std::string& path, int errnum);

}  // namespace wirebrief
