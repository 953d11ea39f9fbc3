#pragma once
// Writing the document: the output directory, and a file replaced in one step.

#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace wirebrief {

// Creates the directory (one level, rwxr-xr-x before the umask); an existing directory, or a link
// to one, is fine. The error names the operation, the path and the reason ("mkdir outputs: not a
// directory").
Status createOutputDirectory(const std::string& path);

// A file replaced in one step: the content goes to a new temporary file beside the target
// (created exclusively, never through a link), which commit() renames over the target. Until
// then an existing file stays untouched, and a replacement that is not committed removes its
// temporary file. A new file gets rw-r--r-- before the umask; an existing one keeps its
// permission bits. Errors name the operation, the target's path and the reason ("write
// outputs/x.yaml: no space left on device").
class FileReplacement {
public:
    static Result<FileReplacement> open(const std::string& path);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    ~FileReplacement();

    Status write(std::string_view content);
    Status commit();

private:
    FileReplacement(std::string path, std::string temporary, FileDescriptor file)
        : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)) {}
    Status abandon(const char* operation, int err);

    std::string path_;
    std::string temporary_;  // empty once committed or abandoned
    FileDescriptor file_;
};

// Replaces the file at `path` with `content` in one step (FileReplacement).
Status replaceFile(const std::string& path, std::string_view content);

}  // namespace wirebrief
