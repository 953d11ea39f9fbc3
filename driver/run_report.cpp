#include "driver/run_report.h"


#include "schematic/key_order.h"

namespace wirebrief {

std::vector<std::string> unmatchedPartWarnings(const PinAssignment& assignment) {
    const PinOwnerIndex& owners = assignment.owners();
    std::vector<std::string_view> missing;
    for (uint32_t position = 0; position < owners.size(); ++position) {
        if (assignment.pinsOf(position).empty()) missing.push_back(owners.designator(position));
    }
    sortInKeyOrder(missing);
    std::vector<std::string> warnings;
    warnings.reserve(missing.size());
    for (std::string_view designator : missing) {
        warnings.push_back("Part " + std::string(designator) + " in BOM but not found in Netlist");
    }
    return warnings;
}

std::string formatRunReport(std::string_view projectName, std::string_view mode, const PartTable& parts,
                            const NetTable& nets, const std::vector<std::string>& warnings) {
    std::string out;
    out += "--- Processing project: ";
    out += projectName;
    out += " (Mode: ";
    out += mode;
    out += ") ---\n";
    out += "Total Parts: " + std::to_string(parts.size()) + "\n";
    out += "Total Nets:  " + std::to_string(nets.size()) + "\n";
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
