#include "readers/text_ops.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace wirebrief {

namespace {

// True for the characters of the Unicode White_Space property.
bool isUnicodeWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The valid UTF-8 character that ends at text[end - 1]; one of length 0 when none does.
DecodedChar validCharEndingAt(std::string_view text, std::size_t end) {
    for (unsigned len = 1; len <= 4 && len <= end; ++len) {
        DecodedChar c = decodeUtf8(text, end - len);
        if (c.valid && c.length == len) return c;
        // Only a lead byte can start a character; stop at the first byte that is not a
        // continuation byte.
        if ((static_cast<unsigned char>(text[end - len]) & 0xC0) != 0x80) break;
    }
    return DecodedChar{0, 0, false};
}

}  // namespace

std::string_view trimText(std::string_view text) {
    // Most values end in printable ASCII, or in ASCII white space (a CR before the line feed):
    // the ASCII white space goes at once, and only a text that then begins or ends outside
    // printable ASCII takes the walk over whole characters.
    auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto plainEnd = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
    while (!text.empty() && asciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && asciiSpace(text.back())) text.remove_suffix(1);
    if (text.empty() || (plainEnd(text.front()) && plainEnd(text.back()))) return text;
    std::size_t begin = 0;
    while (begin < text.size()) {
        DecodedChar c = decodeUtf8(text, begin);
        if (!c.valid || !isUnicodeWhiteSpace(c.code)) break;
        begin += c.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const DecodedChar c = validCharEndingAt(text, end);
        if (c.length == 0 || end - c.length < begin || !isUnicodeWhiteSpace(c.code)) break;
        end -= c.length;
    }
    return text.substr(begin, end - begin);
}

std::string lowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a')
                                                     : static_cast<char>(byte));
            ++pos;
            continue;
        }
        DecodedChar c = decodeUtf8(text, pos);
        if (!c.valid) {
            out.push_back(text[pos]);
        } else {
            appendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c.code))));
        }
        pos += c.length;
    }
    return out;
}

std::size_t countRareByte(std::string_view text, char byte, std::size_t most) {
    std::size_t count = 0;
    for (const char* at = text.data(); count < most; ++at, ++count) {
        at = static_cast<const char*>(std::memchr(at, byte, static_cast<std::size_t>(text.data() + text.size() - at)));
        if (at == nullptr) break;
    }
    return count;
}

std::size_t countByte(std::string_view text, char byte) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const uint64_t x = word ^ pattern;  // a zero byte where the byte matches
        // The high bit of each byte is set exactly where that byte of x is zero; the multiplication
        // adds those bits up in the top byte.
        const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
    }
    for (; i < text.size(); ++i) count += text[i] == byte;
    return count;
}

bool isTrueText(std::string_view text) {
    // Of the characters outside ASCII only U+0130 and U+212A lower-case into ASCII (to "i" and
    // "k"), so a text lower-cases to "true" exactly when it is four ASCII letters that spell it.
    const std::string_view t = trimText(text);
    if (t.size() != 4) return false;
    constexpr std::string_view kTrue = "true";
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = t[i] >= 'A' && t[i] <= 'Z' ? static_cast<char>(t[i] - 'A' + 'a') : t[i];
        if (c != kTrue[i]) return false;
    }
    return true;
}

}  // namespace wirebrief
