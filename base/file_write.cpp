#include "base/file_write.h"

#include <cstdio>

#include "base/file_error.h"
#include "base/path_separators.h"

namespace wirebrief {

std::string FileReplacement::temporaryName(const std::string& path, unsigned long process, unsigned attempt) {
    const std::size_t slash = path.find_last_of(directorySeparators());
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp.%lu.%u", process, attempt);
    return dir + "." + base + suffix;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      file_(std::move(other.file_)),
      writeBehind_(other.writeBehind_),
      written_(other.written_) {
    other.temporary_.clear();
}

Status FileReplacement::abandon(const char* operation, int err) {
    discard();
    return fail(fileErrorText(operation, path_, err));
}

Status replaceFile(const std::string& path, std::string_view content) {
    auto replacement = FileReplacement::open(path);
    if (!replacement) return fail(replacement.error());
    if (Status written = replacement->write(content); !written) return written;
    return replacement->commit();
}

}  // namespace wirebrief
