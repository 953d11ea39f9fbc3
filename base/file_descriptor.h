#pragma once
// An open file descriptor that closes itself, and the one loop that writes a buffer whole.

#include <string_view>

namespace wirebrief {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor now; 0, or the errno of a failed close (a write that failed late).
    int close();

private:
    int fd_;
};

// Writes the whole text, retrying after interruptions and short writes. Returns 0, or the errno
// of the write that failed (EIO for a write that made no progress).
int writeAll(int fd, std::string_view text);

}  // namespace wirebrief
