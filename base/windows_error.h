#pragma once
// Windows error codes that the Windows files of base/ use beyond those of the MinGW headers.

#include <windows.h>

namespace wirebrief {

// ERROR_DIRECTORY_NOT_SUPPORTED: "is a directory" (base/file_error.h), for a directory read as a
// file or replaced by one.
inline constexpr DWORD kErrorIsADirectory = 336;

}  // namespace wirebrief
