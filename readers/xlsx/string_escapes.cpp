#include "readers/xlsx/string_escapes.h"

#include "base/utf8.h"

namespace wirebrief::xlsx {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape that starts at text[at], or -1 when none starts there.
long escapeAt(std::string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return -1;
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace

void appendUnescaped(std::string_view text, std::string& out) {
    std::size_t done = 0;
    for (std::size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at)) {
        long unit = escapeAt(text, at);
        if (unit < 0) {
            ++at;
            continue;
        }
        out.append(text.substr(done, at - done));
        if (unit < 0xD800 || unit > 0xDFFF) appendUtf8(out, static_cast<char32_t>(unit));
        at += 7;
        done = at;
    }
    out.append(text.substr(done));
}

}  // namespace wirebrief::xlsx
