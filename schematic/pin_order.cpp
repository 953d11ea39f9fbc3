#include "schematic/pin_order.h"

#include <limits>

namespace wirebrief {

bool readPinInteger(std::string_view text, int64_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return false;
    // Accumulate the magnitude as unsigned, so that the most negative value fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9') return false;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

int comparePinNumbers(const PinNumberKey& a, const PinNumberKey& b) {
    if (a.isInteger != b.isInteger) return a.isInteger ? -1 : 1;
    if (a.isInteger) return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace wirebrief
