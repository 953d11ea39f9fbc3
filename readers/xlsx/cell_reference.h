#pragma once
// Cell references of the A1 style: column letters, then row digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wirebrief::xlsx {

inline constexpr std::uint32_t kMaxColumns = 16384;   // column XFD
inline constexpr std::uint32_t kMaxRows = 1048576;

enum class ReferenceCheck {
    Valid,
    Malformed,     // not letters followed by digits
    OutOfRange,    // beyond column XFD or row 1048576, or row 0
};

// A row number as written: digits only, saturated above the last row; nothing for anything else
// (the empty text among it).
std::optional<std::uint64_t> rowNumber(std::string_view text);

// Reads "B12" as column 2 and row 12 (both counted from 1). Letters may be of either case.
ReferenceCheck parseCellReference(std::string_view text, std::uint32_t& column, std::uint32_t& row);

// The letters of a column counted from 1: 1 gives "A", 28 gives "AB".
std::string columnName(std::uint32_t column);

}  // namespace wirebrief::xlsx
