#pragma once
// Decoding the standard base64 of a "!!binary" scalar (RFC 4648 alphabet, "=" padding). White
// space between the characters (the line breaks of a block) is skipped.

#include <string>
#include <string_view>

namespace wirebrief {

// The bytes `encoded` stands for, appended to `out`; false when it is not base64 (a character
// outside the alphabet, padding anywhere but at the end, or a length that is not a whole
// number of groups of four).
bool decodeBase64(std::string_view encoded, std::string& out);

}  // namespace wirebrief
