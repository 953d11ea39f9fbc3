#include "driver/console.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <unistd.h>

namespace wirebrief {
namespace {

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return;  // a closed or full stream: nothing sensible is left to report to
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace

void writeOut(std::string_view text) { writeAll(STDOUT_FILENO, text); }

void writeErr(std::string_view text) { writeAll(STDERR_FILENO, text); }

void logLine(std::string_view message) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
    std::string line(stamp, n);
    line.append(message);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    writeErr(line);
}

}  // namespace wirebrief
