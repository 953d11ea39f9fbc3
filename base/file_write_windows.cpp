#include "base/file_write.h"

#include <windows.h>

#include "base/file_error.h"
#include "base/windows_error.h"
#include "base/windows_text.h"

namespace wirebrief {

Result<FileReplacement> FileReplacement::open(const std::string& path) {
    std::string temporary;
    FileDescriptor file;
    DWORD err = ERROR_SUCCESS;
    for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = temporaryName(path, ::GetCurrentProcessId(), attempt);
        file = FileDescriptor(reinterpret_cast<NativeFile>(::CreateFileW(wideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0,
                                                                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!file.valid()) err = ::GetLastError();
        if (!file.valid() && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    if (!file.valid()) return fail(fileErrorText("open", path, static_cast<int>(err)));
    return FileReplacement(path, std::move(temporary), std::move(file), false);
}

void FileReplacement::discard() {
    file_.close();
    if (!temporary_.empty()) ::DeleteFileW(wideFromUtf8(temporary_).c_str());
    temporary_.clear();
}

Status FileReplacement::write(std::string_view content) {
    if (int err = writeAll(file_.get(), content); err != 0) return abandon("write", err);
    written_ += content.size();
    return success();
}

Status FileReplacement::commit() {
    if (int err = file_.close(); err != 0) return abandon("write", err);
    const std::wstring target = wideFromUtf8(path_);
    if (!::MoveFileExW(wideFromUtf8(temporary_).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = ::GetLastError();
        return abandon("rename", static_cast<int>(err == ERROR_ACCESS_DENIED && isDirectory(target) ? kErrorIsADirectory : err));
    }
    temporary_.clear();
    return success();
}

}  // namespace wirebrief
