#include "driver/quote.h"

#include <cstdio>

#include <utf8proc.h>

#include "base/utf8.h"

namespace wirebrief {
namespace {

// Printable: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool isPrintable(char32_t c) {
    if (c < 0x80) return c >= 0x20 && c < 0x7F;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return false;
        default:
            return true;
    }
}

}  // namespace

std::string quoteText(std::string_view text) {
    std::string out = "\"";
    std::size_t pos = 0;
    char buf[16];
    while (pos < text.size()) {
        DecodedChar c = decodeUtf8(text, pos);
        if (!c.valid) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[pos]));
            out += buf;
        } else if (c.code == '"' || c.code == '\\') {
            out += '\\';
            out += static_cast<char>(c.code);
        } else if (isPrintable(c.code)) {
            out.append(text.substr(pos, c.length));
        } else if (c.code >= '\a' && c.code <= '\r') {
            out += '\\';
            out += "abtnvfr"[c.code - '\a'];  // \a \b \t \n \v \f \r
        } else {
            const char* format = c.code < 0x80 ? "\\x%02x" : c.code < 0x10000 ? "\\u%04x" : "\\U%08x";
            std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(c.code));
            out += buf;
        }
        pos += c.length;
    }
    out += '"';
    return out;
}

}  // namespace wirebrief
