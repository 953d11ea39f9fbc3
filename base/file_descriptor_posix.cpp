#include "base/file_descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace wirebrief {

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(static_cast<int>(fd_));
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int writeAll(NativeFile fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(static_cast<int>(fd), text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

}  // namespace wirebrief
