#pragma once
// Each input file is read at most once per run; the pre-check, detection and the readers get the
// same bytes (the result is the same as reading the file again). The tables view into the bytes,
// which live as long as this.

#include <map>
#include <string>

#include "base/file_read.h"
#include "base/result.h"

namespace wirebrief {

class InputFiles {
public:
    // The file's content, or its read error.
    const Result<FileContent>& read(const std::string& path);

private:
    std::map<std::string, Result<FileContent>> files_;
};

}  // namespace wirebrief
