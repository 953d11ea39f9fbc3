#include "readers/base64_decode.h"

#include <cstdint>

namespace wirebrief {
namespace {

// The value of a base64 character, or -1.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool decodeBase64(std::string_view encoded, std::string& out) {
    uint32_t group = 0;
    unsigned filled = 0;   // characters of the current group
    unsigned padding = 0;  // "=" seen; nothing but white space and "=" may follow
    for (const char ch : encoded) {
        const auto c = static_cast<unsigned char>(ch);
        if (isSpace(c)) continue;
        if (c == '=') {
            if (filled < 2 || filled + padding >= 4) return false;
            ++padding;
            continue;
        }
        const int value = sextet(c);
        if (value < 0 || padding > 0) return false;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++filled == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            filled = 0;
        }
    }
    if (padding == 0) return filled == 0;
    if (filled + padding != 4) return false;
    if (filled == 2) {
        out.push_back(static_cast<char>(group >> 4));
    } else {
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return true;
}

}  // namespace wirebrief
