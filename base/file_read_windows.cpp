#include "base/file_read.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/file_descriptor.h"
#include "base/file_error.h"
#include "base/windows_error.h"
#include "base/windows_text.h"

namespace wirebrief {

Result<FileContent> readWholeFile(const std::string& path) {
    const std::wstring wide = wideFromUtf8(path);
    FileDescriptor file(reinterpret_cast<NativeFile>(
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
    if (!file.valid()) {
        const DWORD err = ::GetLastError();
        // A directory opens on POSIX and fails on its first read: the same words here.
        if (err == ERROR_ACCESS_DENIED && isDirectory(wide)) {
            return fail(fileErrorText("read", path, kErrorIsADirectory));
        }
        return fail(fileErrorText("open", path, static_cast<int>(err)));
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(file.get());

    // The size, when the file has one, and a byte more: a read that fills the block and then
    // finds the end costs no copy. A pipe, or a file that grows, moves to a block twice as large.
    std::size_t size = 64 << 10;
    LARGE_INTEGER length{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &length) && length.QuadPart > 0) {
        size = static_cast<std::size_t>(length.QuadPart) + 1;
    }
    FileContent content;
    content.block_ = MemoryBlock(size);
    for (;;) {
        if (content.size_ == content.block_.size()) {
            MemoryBlock larger(content.block_.size() * 2);
            std::memcpy(larger.data(), content.block_.data(), content.size_);
            content.block_ = std::move(larger);
        }
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.block_.size() - content.size_, DWORD{1} << 30));
        DWORD got = 0;
        if (!::ReadFile(handle, content.block_.data() + content.size_, want, &got, nullptr)) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_BROKEN_PIPE) break;  // the end of a pipe
            return fail(fileErrorText("read", path, static_cast<int>(err)));
        }
        if (got == 0) break;
        content.size_ += got;
    }
    return content;
}

}  // namespace wirebrief
