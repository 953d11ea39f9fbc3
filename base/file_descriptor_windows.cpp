#include "base/file_descriptor.h"

#include <windows.h>

#include <algorithm>

namespace wirebrief {

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const BOOL closed = ::CloseHandle(reinterpret_cast<HANDLE>(fd_));
    fd_ = -1;
    return closed ? 0 : static_cast<int>(::GetLastError());
}

int writeAll(NativeFile fd, std::string_view text) {
    while (!text.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), DWORD{1} << 30));
        DWORD put = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(fd), text.data(), chunk, &put, nullptr)) {
            return static_cast<int>(::GetLastError());
        }
        if (put == 0) return ERROR_WRITE_FAULT;
        text.remove_prefix(put);
    }
    return 0;
}

}  // namespace wirebrief
