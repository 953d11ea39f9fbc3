#pragma once
// Each input file is read at most once per run; the pre-check, detection and the readers get the
// same bytes (the result is the same as reading the file again).

#include <map>
#include <string>

#include "base/result.h"

namespace wirebrief {

class InputFiles {
public:
    // The file's content, or its read error.
    const Result<std::string>& read(const std::string& path);

    // Drops every file's content.
    void clear() { files_.clear(); }

private:
    std::map<std::string, Result<std::string>> files_;
};

}  // namespace wirebrief
