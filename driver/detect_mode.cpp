#include "driver/detect_mode.h"

#include "driver/content_markers.h"
#include "driver/paths.h"

namespace wirebrief {

Result<std::string> detectMode(const std::vector<std::string>& operands, InputFiles& files) {
    if (operands.empty()) return fail("no files provided for auto-detection");
    const ProOperands named = proOperands(operands);
    if (named.bom != nullptr && named.netlist != nullptr) return std::string("pro");

    const std::string& path = named.netlist != nullptr ? *named.netlist : operands.front();
    const Result<FileContent>& content = files.read(path);
    if (!content) return fail("could not read file for detection: " + content.error());
    if (looksLikeProNetlist(content->text())) return std::string("pro");
    if (looksLikeStandardNetlist(content->text())) return std::string("pads");
    return fail(
        "could not auto-detect mode. File does not appear to be a PADS Pro or PADS Standard netlist");
}

}  // namespace wirebrief
