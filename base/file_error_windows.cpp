#include "base/file_error.h"

#include <windows.h>

#include <string_view>

#include "base/windows_error.h"

namespace wirebrief {
namespace {

// The words of the POSIX reasons for the Windows codes of the same situations.
struct Reason {
    DWORD code;
    std::string_view text;
};

constexpr Reason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, "no such file or directory"},
    {ERROR_PATH_NOT_FOUND, "no such file or directory"},
    {ERROR_INVALID_NAME, "no such file or directory"},
    {ERROR_BAD_PATHNAME, "no such file or directory"},
    {ERROR_INVALID_DRIVE, "no such file or directory"},
    {ERROR_ACCESS_DENIED, "permission denied"},
    {ERROR_SHARING_VIOLATION, "permission denied"},
    {ERROR_LOCK_VIOLATION, "permission denied"},
    {kErrorIsADirectory, "is a directory"},
    {ERROR_DIRECTORY, "not a directory"},
    {ERROR_FILE_EXISTS, "file exists"},
    {ERROR_ALREADY_EXISTS, "file exists"},
    {ERROR_DISK_FULL, "no space left on device"},
    {ERROR_HANDLE_DISK_FULL, "no space left on device"},
    {ERROR_FILENAME_EXCED_RANGE, "file name too long"},
    {ERROR_NOT_ENOUGH_MEMORY, "cannot allocate memory"},
    {ERROR_OUTOFMEMORY, "cannot allocate memory"},
    {ERROR_WRITE_PROTECT, "read-only file system"},
    {ERROR_NOT_SAME_DEVICE, "invalid cross-device link"},
    {ERROR_DIR_NOT_EMPTY, "directory not empty"},
};

std::string systemReason(DWORD code) {
    for (const Reason& reason : kReasons) {
        if (reason.code == code) return std::string(reason.text);
    }
    // In English where the system has it, as the mapped words are; otherwise in its own language.
    char* text = nullptr;
    DWORD length = 0;
    for (DWORD language : {DWORD{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)}, DWORD{0}}) {
        length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, language, reinterpret_cast<char*>(&text), 0, nullptr);
        if (length > 0) break;
    }
    std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    if (text != nullptr) ::LocalFree(text);
    // The system's text ends with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason;
}

}  // namespace

std::string fileErrorText(const char* operation, const std::string& path, int errnum) {
    std::string reason = systemReason(static_cast<DWORD>(errnum));
    for (char& c : reason) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return std::string(operation) + " " + path + ": " + reason;
}

}  // namespace wirebrief
