#include "readers/xlsx/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace wirebrief::xlsx::numfmt {

Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0 || !std::isfinite(value)) return d;
    d.negative = value < 0;
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.count < static_cast<int>(d.digits.size())) d.digits[static_cast<size_t>(d.count++)] = *p;
    int exponent = 0;
    if (p < res.ptr) {
        const char* e = p + 1;
        if (e < res.ptr && *e == '+') ++e;
        std::from_chars(e, res.ptr, exponent);
    }
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[static_cast<size_t>(d.count - 1)] == '0') --d.count;
    return d;
}

void roundDigits(Decimal& d, int keep) {
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
            return;
        }
        ++d.digits[static_cast<size_t>(i)];
        d.count = i + 1;
    }
    while (d.count > 0 && d.digits[static_cast<size_t>(d.count - 1)] == '0') --d.count;
}

void appendPositional(std::string& out, const Decimal& d) {
    if (d.isZero()) {
        out += '0';
        return;
    }
    if (d.negative) out += '-';
    const char* digits = d.digits.data();
    if (d.point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.point), '0');
        out.append(digits, static_cast<size_t>(d.count));
    } else if (d.count <= d.point) {
        out.append(digits, static_cast<size_t>(d.count));
        out.append(static_cast<size_t>(d.point - d.count), '0');
    } else {
        out.append(digits, static_cast<size_t>(d.point));
        out += '.';
        out.append(digits + d.point, static_cast<size_t>(d.count - d.point));
    }
}

namespace {

// Characters of the positional form, not counting the decimal point (a minus sign counts).
int positionalLength(const Decimal& d) {
    if (d.isZero()) return 1;
    const int n = d.point > 0 ? std::max(d.count, d.point) : d.count - d.point + 1;
    return n + (d.negative ? 1 : 0);
}

// Mantissa, "E", sign, at least two exponent digits; `d` is not zero.
void appendExponentForm(std::string& out, const Decimal& d) {
    if (d.negative) out += '-';
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits.data() + 1, static_cast<size_t>(d.count - 1));
    }
    const int exponent = d.point - 1;
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    char buf[12];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    out.append(buf, res.ptr);
}

}  // namespace

void appendGeneral(std::string& out, Decimal d, int maxChars, int significant, int exponentFrom) {
    if (positionalLength(d) <= maxChars) {
        appendPositional(out, d);
        return;
    }
    roundDigits(d, significant);
    const int exponent = d.point - 1;
    if (!d.isZero() && (exponent < -4 || exponent >= exponentFrom))
        appendExponentForm(out, d);
    else
        appendPositional(out, d);
}

}  // namespace wirebrief::xlsx::numfmt
