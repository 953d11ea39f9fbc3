#include "driver/pre_check.h"

#include "driver/content_markers.h"
#include "driver/paths.h"

namespace wirebrief {

std::string preCheckPath(const std::vector<std::string>& operands) {
    if (operands.empty()) return {};
    return fileExtension(operands.front()) == ".xlsx" && operands.size() >= 2 ? operands[1] : operands.front();
}

std::string_view preCheckWarning(std::string_view mode, const std::string& path, InputFiles& files) {
    if (path.empty()) return {};
    const Result<FileContent>& content = files.read(path);
    if (!content) return {};
    if (mode == "pro" && looksLikeStandardNetlist(content->text())) {
        return "Warning: Mode forced to 'pro' but file looks like PADS Standard. Results may be incorrect.\n";
    }
    if (mode == "pads" && looksLikeProNetlist(content->text())) {
        return "Warning: Mode forced to 'pads' but file looks like PADS Pro. Results may be incorrect.\n";
    }
    return {};
}

}  // namespace wirebrief
