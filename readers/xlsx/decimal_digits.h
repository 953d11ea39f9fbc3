#pragma once
// A double as decimal digits, and the roundings and texts built on them. Rounding works on the
// shortest decimal form that reads back as the same double, never on the binary value, so 2.675
// rounds to 2.68 the way a spreadsheet shows it.

#include <array>
#include <string>

namespace wirebrief::xlsx::numfmt {

// value = 0.d1d2...dn x 10^point, d1 != 0; zero has no digits. A double never needs more than
// 17 significant digits; the room above that is spare.
struct Decimal {
    std::array<char, 24> digits{};
    int count = 0;
    int point = 0;
    bool negative = false;

    bool isZero() const { return count == 0; }
    // The digit at index i of 0.d1d2..., '0' outside the stored digits.
    char at(int i) const { return i >= 0 && i < count ? digits[static_cast<size_t>(i)] : '0'; }
};

// The shortest round-trip digits of a finite value (a non-finite one gives zero).
Decimal toDecimal(double value);

// Keeps the first `keep` digits, rounding half away from zero on the next digit; a carry out of
// the first digit moves the point. keep <= 0 rounds against the first digit (0.5 -> 1, 0.4 -> 0).
void roundDigits(Decimal& d, int keep);

void appendPositional(std::string& out, const Decimal& d);

// The positional form when it has at most `maxChars` characters, not counting the decimal point
// (a minus sign counts); else at most `significant` significant digits, in exponent form
// (mantissa, "E", sign, at least two exponent digits: 1.5E-07) when the decimal exponent is below
// -4 or at least `exponentFrom`, positional otherwise.
void appendGeneral(std::string& out, Decimal d, int maxChars, int significant, int exponentFrom);

// The General format: 11 characters, else 10 significant digits (exponent form from 1E+10).
inline void appendGeneralFormat(std::string& out, const Decimal& d) { appendGeneral(out, d, 11, 10, 10); }

}  // namespace wirebrief::xlsx::numfmt
