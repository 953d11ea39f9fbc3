/*
 * Builds the quoted text in one pass; bytes from 0x80 up stay as they are.
 */
#include "base/quoted.h"

namespace wirebrief {

std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, since a negative char would count as a control byte below.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            // High half first: a newline, 0x0A, ends as 0a.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace wirebrief
