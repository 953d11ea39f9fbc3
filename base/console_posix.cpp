#include "base/console.h"

#include <algorithm>
#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "base/local_time.h"

namespace wirebrief {

// A closed or full stream leaves nothing sensible to report to: its error is dropped.
void writeOut(std::string_view text) { (void)writeAll(STDOUT_FILENO, text); }

void writeErr(std::string_view text) { (void)writeAll(STDERR_FILENO, text); }

// The line goes out in one system call.
void logLine(std::initializer_list<std::string_view> message) {
    constexpr std::size_t kMostPieces = 8;
    char stamp[kLocalTimeStampBytes];
    iovec pieces[kMostPieces + 2];
    std::size_t count = 0;
    pieces[count++] = {stamp, formatLocalTimeStamp(stamp)};
    std::string_view last;
    for (std::string_view piece : message) {
        if (piece.empty()) continue;
        if (count == kMostPieces + 1) break;
        pieces[count++] = {const_cast<char*>(piece.data()), piece.size()};
        last = piece;
    }
    if (last.empty() || last.back() != '\n') pieces[count++] = {const_cast<char*>("\n"), 1};
    ssize_t put;
    do {
        put = ::writev(STDERR_FILENO, pieces, static_cast<int>(count));
    } while (put < 0 && errno == EINTR);
    if (put < 0) return;
    // A short write: the rest piece by piece.
    auto left = static_cast<std::size_t>(put);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t skip = std::min(left, pieces[i].iov_len);
        left -= skip;
        writeErr(std::string_view(static_cast<const char*>(pieces[i].iov_base) + skip, pieces[i].iov_len - skip));
    }
}

}  // namespace wirebrief
