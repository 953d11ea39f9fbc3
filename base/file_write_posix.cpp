#include "base/file_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_error.h"

namespace wirebrief {

Result<FileReplacement> FileReplacement::open(const std::string& path) {
    struct stat existing {};
    const bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::string temporary;
    FileDescriptor file;
    for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = temporaryName(path, static_cast<unsigned long>(::getpid()), attempt);
        file = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file.valid() && errno != EEXIST) break;
    }
    if (!file.valid()) return fail(fileErrorText("open", path, errno));
    FileReplacement replacement(path, std::move(temporary), std::move(file), keepMode);
    if (keepMode && ::fchmod(replacement.file_.get(), existing.st_mode & 07777) != 0) {
        return fail(replacement.abandon("chmod", errno).error());
    }
    return replacement;
}

void FileReplacement::discard() {
    file_.close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

Status FileReplacement::write(std::string_view content) {
    if (int err = writeAll(file_.get(), content); err != 0) return abandon("write", err);
    // Only a start: its outcome, like that of the kernel's own write-back, is not the run's to report.
    if (writeBehind_) ::sync_file_range(file_.get(), static_cast<off_t>(written_), static_cast<off_t>(content.size()), SYNC_FILE_RANGE_WRITE);
    written_ += content.size();
    return success();
}

Status FileReplacement::commit() {
    if (int err = file_.close(); err != 0) return abandon("write", err);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return abandon("rename", errno);
    temporary_.clear();
    return success();
}

}  // namespace wirebrief
