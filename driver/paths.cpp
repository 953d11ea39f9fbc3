#include "driver/paths.h"

#include "base/path_separators.h"

namespace wirebrief {

std::string_view fileExtension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::size_t slash = path.find_last_of(directorySeparators());
    if (slash != std::string_view::npos && slash > dot) return {};
    return path.substr(dot);
}

std::string projectNameFromPath(std::string_view path) {
    std::string_view base;
    if (path.empty()) {
        base = ".";
    } else {
        std::string_view trimmed = path;
        while (!trimmed.empty() && directorySeparators().find(trimmed.back()) != std::string_view::npos) trimmed.remove_suffix(1);
        std::size_t slash = trimmed.find_last_of(directorySeparators());
        base = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
        if (base.empty()) base = "/";
    }
    std::string_view extension = fileExtension(path);
    if (!extension.empty() && base.size() >= extension.size() &&
        base.substr(base.size() - extension.size()) == extension) {
        base.remove_suffix(extension.size());
    }
    return std::string(base);
}

ProOperands proOperands(const std::vector<std::string>& operands) {
    ProOperands found;
    for (const std::string& operand : operands) {
        const std::string_view extension = fileExtension(operand);
        if (extension == ".xlsx") found.bom = &operand;
        if (extension == ".txt" || extension == ".asc") found.netlist = &operand;
    }
    return found;
}

}  // namespace wirebrief
