#include "driver/run_report.h"

#include "schematic/key_order.h"

namespace wirebrief {

std::vector<std::string> unmatchedPartWarnings(const PartTable& parts, const PinAssignment& assignment) {
    std::vector<std::string_view> missing;
    for (uint32_t part = 0; part < parts.size(); ++part) {
        if (assignment.pinsOf(part).empty()) missing.push_back(parts.designator(part));
    }
    sortInKeyOrder(missing);
    std::vector<std::string> warnings;
    warnings.reserve(missing.size());
    for (std::string_view designator : missing) {
        warnings.push_back("Part " + std::string(designator) + " in BOM but not found in Netlist");
    }
    return warnings;
}

std::string formatRunReport(std::string_view projectName, std::string_view mode, std::size_t parts, std::size_t nets,
                            const std::vector<std::string>& warnings) {
    std::string out =
        "--- Processing project: " + std::string(projectName) + " (Mode: " + std::string(mode) + ") ---\n";
    out += "Total Parts: " + std::to_string(parts) + "\n";
    out += "Total Nets:  " + std::to_string(nets) + "\n";
    if (warnings.empty()) {
        out += "Warnings:   None\n";
        return out;
    }
    out += "Warnings:   " + std::to_string(warnings.size()) + "\n";
    constexpr std::size_t kShown = 20;
    for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i) out += "  [WARN] " + warnings[i] + "\n";
    if (warnings.size() > kShown) out += "  ... and " + std::to_string(warnings.size() - kShown) + " more\n";
    return out;
}

}  // namespace wirebrief
