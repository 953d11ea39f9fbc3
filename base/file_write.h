#pragma once
// A file replaced in one step.

#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace wirebrief {

// A file replaced in one step: the content goes to a new temporary file beside the target
// (created exclusively, never through a link), which commit() renames over the target. Until
// then an existing file stays untouched, and a replacement that is not committed removes its
// temporary file. A new file gets rw-r--r-- before the umask; an existing one keeps its
// permission bits (Windows has none: a new file takes the directory's inherited access, and the
// rename is written through to the disk before it returns). Errors name the operation, the
// target's path and the reason ("write outputs/x.yaml: no space left on device").
//
// Over an existing file, each write also starts the write-back of what it wrote. A rename over a
// file makes some filesystems (ext4) write the new file out first, inside the rename, which
// waited on the disk's queue while the run had nothing else to do; started as the document is
// laid out, that wait overlaps the layout (bench/NOTES.md has the figures). Only a start: its
// outcome is not reported, and write errors still come from write().
class FileReplacement {
public:
    static Result<FileReplacement> open(const std::string& path);

    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    ~FileReplacement() { discard(); }

    Status write(std::string_view content);
    Status commit();

private:
    FileReplacement(std::string path, std::string temporary, FileDescriptor file, bool writeBehind)
        : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)), writeBehind_(writeBehind) {}
    // A temporary name in the target's directory that no other process is likely to pick.
    static std::string temporaryName(const std::string& path, unsigned long process, unsigned attempt);
    // Closes the file and removes the temporary one, if any.
    void discard();
    Status abandon(const char* operation, int err);

    std::string path_;
    std::string temporary_;  // empty once committed or abandoned
    FileDescriptor file_;
    bool writeBehind_;
    std::size_t written_ = 0;
};

// Replaces the file at `path` with `content` in one step (FileReplacement).
Status replaceFile(const std::string& path, std::string_view content);

}  // namespace wirebrief
