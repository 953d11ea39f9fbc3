#pragma once
// The order of pin numbers: integers by value ("2" before "10", "7" and "007" alike), other
// texts bytewise. A list that mixes both has no consistent order under those two rules; here the
// integers come first, which keeps the order total.

#include <cstdint>
#include <limits>
#include <string_view>

namespace wirebrief {

// Reads an optional "+" or "-" and one or more ASCII digits (leading zeros allowed) within the
// signed 64-bit range.
inline bool readPinInteger(std::string_view text, int64_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return false;
    // Accumulate the magnitude as unsigned, so that the most negative value fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<unsigned>(c - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

struct PinNumberKey {
    bool isInteger = false;
    int64_t value = 0;
    std::string_view text;

    explicit PinNumberKey(std::string_view number) : text(number) { isInteger = readPinInteger(number, value); }
};

// -1, 0 or 1: integers before other texts, integers by value, other texts bytewise (a proper
// prefix first). "7" and "007" compare equal.
inline int comparePinNumbers(const PinNumberKey& a, const PinNumberKey& b) {
    if (a.isInteger != b.isInteger) return a.isInteger ? -1 : 1;
    if (a.isInteger) return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace wirebrief
