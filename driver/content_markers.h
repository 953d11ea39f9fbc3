#pragma once
// The two content tests of mode detection and of the pre-check: exact byte searches anywhere in
// content that may hold any bytes.

#include <string_view>

namespace wirebrief {

// Holds "BEGIN_COMPPINS" or "BEGIN_NETS".
bool looksLikeProNetlist(std::string_view content);

// Holds "*MISC*" or "*NET*".
bool looksLikeStandardNetlist(std::string_view content);

}  // namespace wirebrief
