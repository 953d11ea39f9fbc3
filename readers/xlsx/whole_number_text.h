#pragma once
// The text of a number cell that holds a plain whole number under a format that shows it as it
// is stored: the stored digits themselves, without reading them as a number and formatting it.

#include <optional>
#include <string_view>

#include "readers/xlsx/styles.h"

namespace wirebrief::xlsx {

// The value itself when it is "0" or up to ten digits without a leading zero and the format is
// none, General or "0"; nothing otherwise (the number goes the general way).
std::optional<std::string_view> wholeNumberText(std::string_view value, const CellFormat* format);

}  // namespace wirebrief::xlsx
