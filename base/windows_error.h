#pragma once
// For the Windows files of base/: the error code of a directory (beyond the MinGW headers').

#include <windows.h>

#include <string>

namespace wirebrief {

// ERROR_DIRECTORY_NOT_SUPPORTED: "is a directory" (base/file_error.h), for a directory read as a
// file or replaced by one.
inline constexpr DWORD kErrorIsADirectory = 336;

// Whether `path` names a directory: a denied open or rename there is kErrorIsADirectory.
inline bool isDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace wirebrief
