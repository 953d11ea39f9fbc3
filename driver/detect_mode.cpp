#include "driver/detect_mode.h"

#include "driver/content_markers.h"
#include "driver/paths.h"

namespace wirebrief {

Result<std::string> detectMode(const std::vector<std::string>& operands, InputFiles& files) {
    if (operands.empty()) return fail("no files provided for auto-detection");
    bool workbookNamed = false;
    const std::string* netlist = nullptr;
    for (const std::string& operand : operands) {
        std::string_view extension = fileExtension(operand);
        if (extension == ".xlsx") {
            workbookNamed = true;
        } else if (extension == ".txt" || extension == ".asc") {
            netlist = &operand;
        }
    }
    if (workbookNamed && netlist != nullptr) return std::string("pro");

    const std::string& path = netlist != nullptr ? *netlist : operands.front();
    const Result<FileContent>& content = files.read(path);
    if (!content) return fail("could not read file for detection: " + content.error());
    if (looksLikeProNetlist(content->text())) return std::string("pro");
    if (looksLikeStandardNetlist(content->text())) return std::string("pads");
    return fail(
        "could not auto-detect mode. File does not appear to be a PADS Pro or PADS Standard netlist");
}

}  // namespace wirebrief
