#include "readers/xlsx/string_escapes.h"

#include <charconv>

#include "base/utf8.h"

namespace wirebrief::xlsx {

namespace {

// The code unit of an escape that starts at text[at], or -1 when none starts there.
long escapeAt(std::string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return -1;
    unsigned unit = 0;
    const char* digits = text.data() + at + 2;
    const auto [end, error] = std::from_chars(digits, digits + 4, unit, 16);
    return error == std::errc() && end == digits + 4 ? static_cast<long>(unit) : -1;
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
