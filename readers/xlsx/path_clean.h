#pragma once
// Lexical path cleaning, used for the workbook's own path and for part names inside the package.

#include <string>
#include <string_view>

namespace wirebrief::xlsx {

// The shortest path naming the same file by lexical processing alone: repeated "/" become one,
// "." elements go, an element followed by ".." goes together with it, ".." right after the root
// goes, a trailing "/" goes, and an empty result becomes ".". "./x/../bom.xlsx" gives "bom.xlsx".
std::string cleanPath(std::string_view path);

}  // namespace wirebrief::xlsx
