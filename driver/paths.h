#pragma once
// What the driver reads from an operand's path: its extension, which picks the mode and the
// files of pro mode, and the project name, which names the document. Texts only: nothing here
// touches the file system.

#include <string>
#include <string_view>
#include <vector>

namespace wirebrief {

// The text from the last "." after the last directory separator ("/"; on Windows "\" too) to the
// end, the dot included; empty when none.
std::string_view fileExtension(std::string_view path);

// The file name without directories and without its extension: boards/board.rev.asc gives
// board.rev, a file named .xlsx gives the empty text.
std::string projectNameFromPath(std::string_view path);

// The workbook (".xlsx") and the netlist (".txt" or ".asc") among the operands: the last of each
// kind, or null.
struct ProOperands {
    const std::string* bom = nullptr;
    const std::string* netlist = nullptr;
};
ProOperands proOperands(const std::vector<std::string>& operands);

}  // namespace wirebrief
