#include "readers/xlsx/number_text.h"

#include <algorithm>
#include <charconv>

#include "readers/xlsx/decimal_digits.h"

namespace wirebrief::xlsx {

bool parseDecimalNumber(std::string_view text, double& value) {
    const size_t n = text.size();
    size_t i = 0;
    const bool negative = n > 0 && text[0] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Decimal exponent of the leading significant digit, to tell overflow from underflow.
    long long magnitude = 0;
    bool significant = false;
    size_t digits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        significant |= text[i] != '0';
        if (significant) ++magnitude;
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (significant) continue;
            if (text[i] != '0') significant = true;
            else --magnitude;
        }
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < n && text[i] == '-';
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        long long exponent = 0;
        size_t exponentDigits = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
        if (exponentDigits == 0) return false;
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (i != n) return false;
    double v = 0;
    // from_chars takes no leading '+'.
    const size_t start = text[0] == '+' ? 1 : 0;
    const auto res = std::from_chars(text.data() + start, text.data() + n, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is no number a cell can hold.
        if (magnitude > 0) return false;
        v = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != text.data() + n) {
        return false;
    }
    value = v;
    return true;
}

std::string generalNumberText(double value) {
    std::string out;
    numfmt::appendGeneral(out, numfmt::toDecimal(value), 15, 15, 15);
    return out;
}

}  // namespace wirebrief::xlsx
