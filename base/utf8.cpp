/*
 * Checks and writes UTF-8. The check passes over ASCII a word at a time and leaves the rest to
 * decodeUtf8; the writer picks one to four bytes by the size of the code.
 */
#include "base/utf8.h"

#include <string>

namespace wirebrief {

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        // Fast path over ASCII, eight bytes at a time.
        while (pos + 8 <= size) {
            unsigned long long word;
            __builtin_memcpy(&word, text.data() + pos, 8);
            // A set top bit means a byte outside ASCII. pos stays at the word's start, so one
            // character is decoded before the fast path is tried again.
            if (word & 0x8080808080808080ULL) break;
            pos += 8;
        }
        // The fast path may have ended exactly at the end of the text.
        if (pos >= size) break;
        DecodedChar c = decodeUtf8(text, pos);
        if (!c.valid) return false;
        pos += c.length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // Four bits, then six and six: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace wirebrief
