#pragma once
// The text of a failed file operation, as every message of the program words it: the same words
// for the same situation on every system.

#include <string>

namespace wirebrief {

// "OP PATH: reason" for a system error code (errno on POSIX, a Windows error code on Windows):
// the operation word ("open", "read", "write", ...), the path as the user wrote it, and the
// reason in lower case. The reason is worded the same on every system for the same situation
// ("no such file or directory", "permission denied", "is a directory", ...); otherwise it is the
// system's own text.
std::string fileErrorText(const char* operation, const std::string& path, int errnum);

}  // namespace wirebrief
