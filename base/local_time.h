#pragma once
// The local time of the logger's lines.

#include <cstddef>

namespace wirebrief {

inline constexpr std::size_t kLocalTimeStampBytes = 32;

// Writes the local time now as "YYYY/MM/DD HH:MM:SS " (the space included) into `out`, which
// holds kLocalTimeStampBytes, and returns its length. Allocates nothing.
std::size_t formatLocalTimeStamp(char* out);

}  // namespace wirebrief
