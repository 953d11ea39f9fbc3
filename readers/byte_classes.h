#pragma once
// Byte classes of the netlist patterns, as lookup tables over all 256 byte values.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <string_view>

namespace wirebrief {

class ByteClass {
public:
    constexpr explicit ByteClass(std::string_view members) : in_{} {
        for (char c : members) in_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator()(char c) const { return in_[static_cast<unsigned char>(c)]; }

    // The end of the run of members that starts at `from` (== from when text[from] is none).
    std::size_t runEnd(std::string_view text, std::size_t from) const {
        while (from < text.size() && in_[static_cast<unsigned char>(text[from])]) ++from;
        return from;
    }

private:
    std::array<bool, 256> in_;
};

// "\s": tab, line feed, form feed, carriage return, space.
inline constexpr ByteClass kSpace("\t\n\f\r ");
// "[\t\f ]"
inline constexpr ByteClass kBlank("\t\f ");
// "[A-Z0-9]"
inline constexpr ByteClass kUpperDigit("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
// "[A-Z0-9\-_]"
inline constexpr ByteClass kDesignator("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
// "\r" or "\n"
inline constexpr ByteClass kLineBreak("\r\n");

// The first line break at or after `from`, or the text's size. Eight bytes are looked at a
// time: in a word with each byte compared to "\r" and "\n" by subtraction, the lowest flagged
// byte is the first that matched (a borrow can flag only bytes above it); figures in
// bench/NOTES.md. The PatternDifferential tests and standard_reader_fuzz hold the finders to RE2.
inline std::size_t lineEnd(std::string_view text, std::size_t from) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
        for (; from + 8 <= text.size(); from += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + from, 8);
            const uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
            const uint64_t flagged = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
            if (flagged != 0) return from + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
        }
    }
    while (from < text.size() && !kLineBreak(text[from])) ++from;
    return from;
}

}  // namespace wirebrief
