#pragma once
// The order of pin numbers: integers by value ("2" before "10", "7" and "007" alike), other
// texts bytewise. A list that mixes both has no consistent order under those two rules; here the
// integers come first, which keeps the order total.

#include <cstdint>
#include <string_view>

namespace wirebrief {

// Reads an optional "+" or "-" and one or more ASCII digits (leading zeros allowed) within the
// signed 64-bit range.
bool readPinInteger(std::string_view text, int64_t& value);

struct PinNumberKey {
    bool isInteger = false;
    int64_t value = 0;
    std::string_view text;

    explicit PinNumberKey(std::string_view number) : text(number) { isInteger = readPinInteger(number, value); }
};

// -1, 0 or 1: integers before other texts, integers by value, other texts bytewise (a proper
// prefix first). "7" and "007" compare equal.
int comparePinNumbers(const PinNumberKey& a, const PinNumberKey& b);

}  // namespace wirebrief
