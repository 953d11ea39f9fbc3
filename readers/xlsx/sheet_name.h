#pragma once
// The rules that a sheet name must meet before a sheet is looked up.

#include <string_view>

#include "base/result.h"

namespace wirebrief::xlsx {

inline constexpr std::size_t kMaxSheetNameUnits = 31;  // UTF-16 code units

// Checks, in this order: not empty, at most 31 UTF-16 code units, no apostrophe first or last,
// none of : \ / ? * [ ]. Each failure has its own text.
Status validateSheetName(std::string_view name);

}  // namespace wirebrief::xlsx
