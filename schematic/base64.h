#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding), for the "!!binary" scalars of the document.

#include <cstddef>
#include <string_view>

namespace wirebrief {

// Length of the encoding of `size` bytes.
constexpr std::size_t base64Length(std::size_t size) { return (size + 2) / 3 * 4; }

// Writes the encoding of `bytes` at `out` (base64Length(bytes.size()) bytes); returns its end.
char* writeBase64(char* out, std::string_view bytes);

}  // namespace wirebrief
