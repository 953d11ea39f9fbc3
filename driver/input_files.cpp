#include "driver/input_files.h"

#include "base/file_read.h"

namespace wirebrief {

const Result<FileContent>& InputFiles::read(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) it = files_.emplace(path, readWholeFile(path)).first;
    return it->second;
}

}  // namespace wirebrief
