#pragma once
// The first eight bytes of a text as memcpy lays them into a word, zeros past its end. A text
// shorter than that is read in two overlapping loads rather than through a call to memcpy with
// a length known only at run time: the text index makes such a word for every lookup, and the
// compact records (base/text_pair.h) for every short text they hold.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wirebrief {

inline uint64_t firstEightBytes(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    uint64_t word = 0;
    if (n >= 8) {
        std::memcpy(&word, p, 8);
        return word;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4) {
            uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            return low | static_cast<uint64_t>(high) << (8 * (n - 4));
        }
        for (std::size_t i = 0; i < n; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    } else if (n > 0) {
        std::memcpy(&word, p, n);
    }
    return word;
}

}  // namespace wirebrief
