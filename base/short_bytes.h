#pragma once
// Short texts read and copied in a few loads and stores of fixed size rather than through a call
// to memcpy with a length known only at run time. Most texts of a run are a few bytes long (pin
// numbers, designators, net names), and each is copied or looked up several times.
// BlockMemory.ShortBytesOfEveryLength holds each to memcpy and memset.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wirebrief {

// The first eight bytes of a text as memcpy lays them into a word, zeros past its end: the text
// index makes one for every lookup, the compact records (base/text_pair.h) for every short text.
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

// Copies `count` bytes to `to` (the two ranges apart) and returns where they end: up to sixteen
// bytes as two overlapping words.
inline char* copyBytes(char* to, const char* from, std::size_t count) {
    // The first and the last word of the bytes; they overlap when the bytes are fewer than two.
    auto twoWords = [&](auto word) {
        constexpr std::size_t size = sizeof word;
        decltype(word) head, tail;
        std::memcpy(&head, from, size);
        std::memcpy(&tail, from + count - size, size);
        std::memcpy(to, &head, size);
        std::memcpy(to + count - size, &tail, size);
    };
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        twoWords(uint64_t{});
    } else if (count >= 4) {
        twoWords(uint32_t{});
    } else {
        for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
    return to + count;
}

// Writes `count` spaces at `to` and returns where they end: the indentation of a line.
inline char* writeSpaces(char* to, std::size_t count) {
    static constexpr char kSpaces[] = "                ";
    if (count >= sizeof kSpaces) {
        std::memset(to, ' ', count);
        return to + count;
    }
    return copyBytes(to, kSpaces, count);
}

}  // namespace wirebrief
