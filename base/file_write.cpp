#include "base/file_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "base/file_error.h"

namespace wirebrief {

Status createOutputDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return success();
    int err = errno;
    if (err == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) return success();
            err = ENOTDIR;
        }
    }
    return fail(fileErrorText("mkdir", path, err));
}

namespace {

// A temporary name in the target's directory that no other process is likely to pick.
std::string temporaryName(const std::string& path, unsigned attempt) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp.%ld.%u", static_cast<long>(::getpid()), attempt);
    return dir + "." + base + suffix;
}

}  // namespace

Status replaceFile(const std::string& path, std::string_view content) {
    // An existing file keeps its permission bits; a new one is created rw-r--r-- less the umask.
    struct stat existing {};
    bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::string temp;
    FileDescriptor file;
    for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temp = temporaryName(path, attempt);
        file = FileDescriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file.valid() && errno != EEXIST) break;
    }
    if (!file.valid()) return fail(fileErrorText("open", path, errno));

    auto abandon = [&](const char* operation, int err) {
        file.close();
        ::unlink(temp.c_str());
        return fail(fileErrorText(operation, path, err));
    };
    if (keepMode && ::fchmod(file.get(), existing.st_mode & 07777) != 0) return abandon("chmod", errno);
    if (int err = writeAll(file.get(), content); err != 0) return abandon("write", err);
    if (int err = file.close(); err != 0) return abandon("write", err);
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("rename", errno);
    return success();
}

}  // namespace wirebrief
