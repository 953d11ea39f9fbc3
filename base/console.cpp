#include "base/console.h"

#include <cerrno>
#include <ctime>
#include <sys/uio.h>
#include <unistd.h>

#include "base/file_descriptor.h"

namespace wirebrief {

// A closed or full stream leaves nothing sensible to report to: its error is dropped.
void writeOut(std::string_view text) { (void)writeAll(STDOUT_FILENO, text); }

void writeErr(std::string_view text) { (void)writeAll(STDERR_FILENO, text); }

// The line goes out in one system call and allocates nothing, so that it can report that memory
// ran out.
void logLine(std::string_view message) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
    const bool ended = !message.empty() && message.back() == '\n';
    iovec pieces[3] = {{stamp, n},
                       {const_cast<char*>(message.data()), message.size()},
                       {const_cast<char*>("\n"), ended ? 0u : 1u}};
    ssize_t put;
    do {
        put = ::writev(STDERR_FILENO, pieces, 3);
    } while (put < 0 && errno == EINTR);
    if (put < 0) return;
    // A short write: the rest piece by piece.
    auto left = static_cast<std::size_t>(put);
    for (const iovec& piece : pieces) {
        const std::size_t skip = left < piece.iov_len ? left : piece.iov_len;
        left -= skip;
        writeErr(std::string_view(static_cast<const char*>(piece.iov_base) + skip, piece.iov_len - skip));
    }
}

}  // namespace wirebrief
