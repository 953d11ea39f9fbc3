#include "driver/run_report.h"


#include "schematic/key_order.h"
#include "schematic/pin_owner.h"

namespace wirebrief {

std::vector<std::string> unmatchedPartWarnings(const PartTable& parts, const NetTable& nets) {
    PinOwnerIndex owners(parts);
    std::vector<bool> found(owners.size(), false);
    for (const auto& [name, pins] : nets) {
        for (const PinRef& pin : pins) {
            if (auto owner = owners.find(pin)) found[owner->part] = true;
        }
    }
    std::vector<std::string_view> missing;
    for (uint32_t position = 0; position < owners.size(); ++position) {
        if (!found[position]) missing.push_back(owners.part(position).first);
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
