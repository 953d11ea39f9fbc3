#include "base/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "base/file_error.h"

namespace wirebrief {

Result<FileContent> readWholeFile(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from blocking; it is cleared at once
    // so that a pipe with a writer is read to its end.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid()) return fail(fileErrorText("open", path, errno));
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    // The size, when the file has one, and a byte more: a read that fills the block and then
    // finds the end costs no copy. A pipe, or a file that grows, moves to a block twice as large.
    struct stat info {};
    std::size_t size = 64 << 10;
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size) + 1;
    }
    FileContent content;
    content.block_ = MemoryBlock(size);
    for (;;) {
        if (content.size_ == content.block_.size()) {
            MemoryBlock larger(content.block_.size() * 2);
            std::memcpy(larger.data(), content.block_.data(), content.size_);
            content.block_ = std::move(larger);
        }
        const ssize_t got = ::read(file.get(), content.block_.data() + content.size_, content.block_.size() - content.size_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(fileErrorText("read", path, errno));
        if (got == 0) break;
        content.size_ += static_cast<std::size_t>(got);
    }
    return content;
}

}  // namespace wirebrief
