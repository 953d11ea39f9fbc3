#include "base/file_write.h"

#include "base/file_error.h"

namespace wirebrief {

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
