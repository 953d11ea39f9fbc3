#include "base/directory.h"

#include <windows.h>

#include "base/file_error.h"
#include "base/windows_text.h"

namespace wirebrief {

Status createDirectories(const std::string& path) {
    const std::wstring wide = wideFromUtf8(path);
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return success();
    DWORD err = ::GetLastError();
    if (err == ERROR_PATH_NOT_FOUND) {
        std::size_t end = path.find_last_not_of("/\\");
        const std::size_t slash = end == std::string::npos ? std::string::npos : path.find_last_of("/\\", end);
        end = slash == std::string::npos ? std::string::npos : path.find_last_not_of("/\\", slash);
        if (end != std::string::npos && path[end] != ':') {
            if (Status parent = createDirectories(path.substr(0, end + 1)); !parent) return parent;
            if (::CreateDirectoryW(wide.c_str(), nullptr)) return success();
            err = ::GetLastError();
        }
    }
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS || err == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) return success();
            err = ERROR_DIRECTORY;
        }
    }
    return fail(fileErrorText("mkdir", path, static_cast<int>(err)));
}

}  // namespace wirebrief
