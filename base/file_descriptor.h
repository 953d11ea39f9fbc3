#pragma once
// An open file of the system that closes itself (a file descriptor on POSIX, a handle on
// Windows), and the one loop that writes a buffer whole.

#include <cstdint>
#include <string_view>

namespace wirebrief {

// The system's number for an open file; -1 for none (INVALID_HANDLE_VALUE on Windows).
using NativeFile = std::intptr_t;

class FileDescriptor {
public:
    explicit FileDescriptor(NativeFile fd = -1) : fd_(fd) {}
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

    NativeFile get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the file now; 0, or the system error code of a failed close (a write that failed
    // late).
    int close();

private:
    NativeFile fd_;
};

// Writes the whole text, retrying after interruptions and short writes. Returns 0, or the system
// error code of the write that failed (EIO for a write that made no progress).
int writeAll(NativeFile fd, std::string_view text);

}  // namespace wirebrief
