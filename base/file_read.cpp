#include "base/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "base/file_error.h"
#include "base/large_buffer.h"

namespace wirebrief {

Result<std::string> readWholeFile(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from blocking; it is cleared at once
    // so that a pipe with a writer is read to its end.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return fail(fileErrorText("open", path, errno));
    int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    std::string content;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // The size is known: read straight into a buffer of that size.
        content.reserve(static_cast<std::size_t>(info.st_size));
        adviseLargeBuffer(content.data(), content.capacity());
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t used = 0;
        while (used < content.size()) {
            ssize_t got = ::read(file.get(), content.data() + used, content.size() - used);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(fileErrorText("read", path, errno));
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        content.resize(used);
    }
    // Whatever is left (a pipe, a file that grew, a file whose size is not known).
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(fileErrorText("read", path, errno));
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace wirebrief
