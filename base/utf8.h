#pragma once
// UTF-8 decoding in which every byte that is not part of a valid sequence is a character of
// its own: U+FFFD for comparisons, the raw byte for everything that copies text.

#include <cstddef>
#include <string_view>

namespace wirebrief {

struct DecodedChar {
    char32_t code;      // the code point, or U+FFFD for an invalid byte
    unsigned length;    // bytes consumed: 1 to 4
    bool valid;         // false for a byte that is not part of valid UTF-8
};

// Decodes the character that starts at text[pos]; pos must be < text.size().
// Overlong forms, surrogates and code points above U+10FFFF are invalid.
inline DecodedChar decodeUtf8(std::string_view text, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    std::size_t left = text.size() - pos;
    unsigned char b0 = s[0];
    if (b0 < 0x80) return {b0, 1, true};
    const DecodedChar bad{0xFFFD, 1, false};
    auto cont = [&](std::size_t i) { return i < left && (s[i] & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!cont(1)) return bad;
        return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[1] & 0x3F)), 2, true};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return bad;
        if (b0 == 0xE0 && s[1] < 0xA0) return bad;   // overlong
        if (b0 == 0xED && s[1] >= 0xA0) return bad;  // surrogate
        return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)), 3,
                true};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return bad;
        if (b0 == 0xF0 && s[1] < 0x90) return bad;   // overlong
        if (b0 == 0xF4 && s[1] >= 0x90) return bad;  // above U+10FFFF
        return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) |
                                      (s[3] & 0x3F)),
                4, true};
    }
    return bad;
}

// True when the whole text is valid UTF-8.
bool isValidUtf8(std::string_view text);

// Appends the UTF-8 encoding of a code point (which must be a Unicode scalar value).
void appendUtf8(std::string& out, char32_t code);

}  // namespace wirebrief
