#include "base/file_read.h"

#include <cstring>

namespace wirebrief {

FileContent::FileContent(std::string_view bytes) : block_(bytes.size()), size_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(block_.data(), bytes.data(), bytes.size());
}

}  // namespace wirebrief
