#include "base/file_write.h"

namespace wirebrief {

Status replaceFile(const std::string& path, std::string_view content) {
    auto replacement = FileReplacement::open(path);
    if (!replacement) return fail(replacement.error());
    if (Status written = replacement->write(content); !written) return written;
    return replacement->commit();
}

}  // namespace wirebrief
