#include "readers/xlsx/format_code_parse.h"

#include <algorithm>
#include <cmath>

#include "readers/xlsx/decimal_digits.h"

namespace wirebrief::xlsx::numfmt {

namespace {

// Spreadsheets keep 15 significant digits; digits beyond them show as zeros.
constexpr int kSignificantDigits = 15;

// The k-th of `total` right-aligned placeholders (integer part, exponent, numerator) showing the
// whole number `value`. The first placeholder also takes the digits that the others have no
// room for. `showZero` makes the units placeholder show 0 whatever it is.
void appendRightAligned(std::string& out, char placeholder, int k, int total, const Decimal& value,
                        bool thousands, bool showZero = false) {
    const int shown = value.isZero() ? 0 : std::max(value.point, 0);
    auto digit = [&](int p) { return value.at(value.point - 1 - p); };
    auto separator = [&](int p) {
        if (thousands && p > 0 && p % 3 == 0) out += ',';
    };
    if (k == 0)
        for (int p = shown - 1; p >= total; --p) {
            out += digit(p);
            separator(p);
        }
    const int p = total - 1 - k;
    if (p < shown) {
        out += digit(p);
        separator(p);
    } else if (placeholder == '0' || (showZero && p == 0)) {
        out += '0';
        separator(p);
    } else if (placeholder == '?') {
        out += ' ';
    }
}

// Decimal placeholders from `from` on show nothing (#) or a space (?) because their digits and
// all digits after them are zeros.
int trimmedDecimalsFrom(const Section& section, const Decimal& value) {
    int from = section.decimalDigits;
    int j = section.decimalDigits;
    for (auto it = section.tokens.rbegin(); it != section.tokens.rend(); ++it) {
        if (it->kind != TokenKind::Digit || it->role != DigitRole::Decimal) continue;
        --j;
        if (it->ch == '0' || value.at(value.point + j) != '0') break;
        from = j;
    }
    return from;
}

void appendDecimal(std::string& out, char placeholder, int j, int trimmedFrom, const Decimal& value) {
    if (j < trimmedFrom) out += value.at(value.point + j);
    else if (placeholder == '?') out += ' ';
}

// The scaled value: 15 significant digits, times 100 per percent sign, divided by 1000 per
// scaling comma (both exact: they move the decimal point).
Decimal scaledDecimal(const Section& section, double magnitude) {
    Decimal d = toDecimal(magnitude);
    roundDigits(d, kSignificantDigits);
    if (!d.isZero()) d.point += 2 * section.percents - 3 * section.scalingCommas;
    return d;
}

// The tokens that every Number, Scientific and Fraction section shows the same way: literal
// text, the percent sign and General (the value in the General format). Others show nothing here.
void appendSectionText(const Section& section, const Token& t, double magnitude, std::string& out) {
    switch (t.kind) {
        case TokenKind::Literal:
            out += section.literal(t);
            break;
        case TokenKind::Percent:
            out += '%';
            break;
        case TokenKind::General:
            appendGeneralFormat(out, toDecimal(magnitude));
            break;
        default:
            break;
    }
}

// Shared walk of a Number or Scientific section: `mantissa` is what the integer and decimal
// placeholders show, `exponent` what the exponent shows.
void appendPositionalTokens(const Section& section, const Decimal& mantissa, int exponent, double magnitude,
                            std::string& out) {
    const int trimmedFrom = trimmedDecimalsFrom(section, mantissa);
    const Decimal exponentDigits = toDecimal(std::fabs(static_cast<double>(exponent)));
    int integerIndex = 0, decimalIndex = 0, exponentIndex = 0;
    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case TokenKind::Point:
                // Without integer placeholders the integer digits still show, before the point.
                if (section.integerDigits == 0 && !mantissa.isZero() && mantissa.point > 0)
                    for (int i = 0; i < mantissa.point; ++i) out += mantissa.at(i);
                out += '.';
                break;
            case TokenKind::Exponent:
                out += t.ch;
                if (exponent < 0) out += '-';
                else if (t.sign == '+') out += '+';
                if (section.exponentDigits == 0) appendPositional(out, exponentDigits);
                break;
            case TokenKind::Digit:
                switch (t.role) {
                    case DigitRole::Integer:
                        appendRightAligned(out, t.ch, integerIndex++, section.integerDigits, mantissa,
                                           section.thousands && section.kind == SectionKind::Number);
                        break;
                    case DigitRole::Decimal:
                        appendDecimal(out, t.ch, decimalIndex++, trimmedFrom, mantissa);
                        break;
                    case DigitRole::Exponent:
                        appendRightAligned(out, t.ch, exponentIndex++, section.exponentDigits, exponentDigits, false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                appendSectionText(section, t, magnitude, out);
                break;
        }
    }
}

// Returns whether the value shows as zero.
bool renderPositional(const Section& section, double magnitude, std::string& out) {
    Decimal d = scaledDecimal(section, magnitude);
    roundDigits(d, d.point + section.decimalDigits);
    appendPositionalTokens(section, d, 0, magnitude, out);
    return d.isZero();
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool renderScientific(const Section& section, double magnitude, std::string& out) {
    Decimal d = scaledDecimal(section, magnitude);
    int exponent = 0;
    if (!d.isZero()) {
        // With n > 1 integer placeholders the exponent is a multiple of n and the mantissa has
        // 1 to n integer digits (##0.0E+0 gives 12.3E+3; 000.0E+0 gives 001.2E+3, the unused
        // places padded as placeholders pad). With one placeholder or none, the mantissa has
        // exactly that many integer digits.
        for (int pass = 0; pass < 2; ++pass) {
            const int lead = d.point - 1;
            int integerShown = section.integerDigits;
            if (section.integerDigits > 1) {
                exponent = floorDiv(lead, section.integerDigits) * section.integerDigits;
                integerShown = lead - exponent + 1;
            } else {
                exponent = d.point - section.integerDigits;
            }
            const int before = d.point;
            roundDigits(d, integerShown + section.decimalDigits);
            if (d.point == before) break;  // a carry (9.99 -> 10.0) moves the exponent: once more
        }
        d.point -= exponent;
    }
    appendPositionalTokens(section, d, exponent, magnitude, out);
    return d.isZero();
}

// The fraction nearest to x (>= 0) with a denominator of at most maxDenominator, through the
// convergents of x's continued fraction and the best semiconvergent at the cut.
void nearestFraction(double x, double maxDenominator, double& numerator, double& denominator) {
    double p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(r);
        const double p2 = a * p1 + p0, q2 = a * q1 + q0;
        if (q2 > maxDenominator) {
            const double k = std::floor((maxDenominator - q0) / q1);
            const double ps = p0 + k * p1, qs = q0 + k * q1;
            if (k > 0 && std::fabs(x - ps / qs) < std::fabs(x - p1 / q1)) p1 = ps, q1 = qs;
            break;
        }
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double rest = r - a;
        if (rest <= 0 || std::fabs(x - p1 / q1) <= x * 1e-15) break;
        r = 1 / rest;
    }
    numerator = p1;
    denominator = q1;
}

// A value as a fraction section shows it: a whole part (only with integer placeholders, else 0)
// and a fraction of it.
struct MixedFraction {
    double whole = 0;
    double numerator = 0;
    double denominator = 1;
};

// The value, scaled by the section's percent signs and commas, over the fixed denominator or
// the nearest fraction whose denominator has at most as many digits as the section has
// placeholders for it (1 to 7). With a whole part, a fraction that rounds to 1 carries into it.
MixedFraction toMixedFraction(const Section& section, double magnitude) {
    const double x = magnitude * std::pow(100.0, section.percents) / std::pow(1000.0, section.scalingCommas);
    const bool mixed = section.integerDigits > 0;
    MixedFraction f;
    f.whole = mixed ? std::floor(x) : 0;
    const double part = x - f.whole;
    if (section.fixedDenominator > 0) {
        f.denominator = static_cast<double>(section.fixedDenominator);
        f.numerator = std::floor(part * f.denominator + 0.5);
    } else if (part > 1e15) {
        f.numerator = std::floor(part + 0.5);
    } else {
        const int places = std::clamp(section.denominatorDigits, 1, 7);
        nearestFraction(part, std::pow(10.0, places) - 1, f.numerator, f.denominator);
    }
    if (mixed && f.numerator >= f.denominator) {
        f.whole += 1;
        f.numerator = 0;
    }
    return f;
}

// The j-th of `total` denominator placeholders. The denominator is left-aligned: its digits,
// then room for the digits it does not need; the last placeholder also takes the digits that
// the others have no room for.
void appendDenominatorDigit(std::string& out, char placeholder, int j, int total, const Decimal& denominator) {
    const int shown = denominator.point;
    if (j < shown) {
        out += denominator.at(j);
        if (j == total - 1)
            for (int k = j + 1; k < shown; ++k) out += denominator.at(k);
    } else if (placeholder != '#') {
        out += ' ';
    }
}

bool renderFraction(const Section& section, double magnitude, std::string& out) {
    const MixedFraction f = toMixedFraction(section, magnitude);
    const bool zero = f.whole == 0 && f.numerator == 0;
    // With an integer part, a fraction of 0 leaves the room of the fraction blank ("3    " for
    // "# ?/?", "0    " for 0); without one, 0 reads 0/1.
    const bool blank = section.integerDigits > 0 && f.numerator == 0;
    const Decimal wholeDigits = toDecimal(f.whole);
    const Decimal numeratorDigits = toDecimal(f.numerator);
    const Decimal denominatorDigits = toDecimal(f.denominator);
    int integerIndex = 0, numeratorIndex = 0, denominatorIndex = 0;
    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case TokenKind::Slash:
                out += blank ? ' ' : '/';
                break;
            case TokenKind::FixedDenominator:
                // A fixed denominator leaves no room behind when the fraction is blank.
                if (!blank) appendPositional(out, denominatorDigits);
                break;
            case TokenKind::Digit:
                if (t.role == DigitRole::Integer) {
                    appendRightAligned(out, t.ch, integerIndex++, section.integerDigits, wholeDigits,
                                       section.thousands, zero);
                } else if (blank) {
                    if (t.ch != '#') out += ' ';  // room for the numerator or denominator
                } else if (t.role == DigitRole::Numerator) {
                    appendRightAligned(out, t.ch, numeratorIndex++, section.numeratorDigits, numeratorDigits,
                                       false, true);
                } else if (t.role == DigitRole::Denominator) {
                    appendDenominatorDigit(out, t.ch, denominatorIndex++, section.denominatorDigits,
                                           denominatorDigits);
                }
                break;
            default:
                appendSectionText(section, t, magnitude, out);
                break;
        }
    }
    return zero;
}

}  // namespace

void renderNumberSection(const Section& section, double magnitude, bool minus, std::string& out) {
    const size_t start = out.size();
    bool zero = false;
    switch (section.kind) {
        case SectionKind::Scientific: zero = renderScientific(section, magnitude, out); break;
        case SectionKind::Fraction: zero = renderFraction(section, magnitude, out); break;
        default: zero = renderPositional(section, magnitude, out); break;
    }
    // A section without digits (only text) shows the sign of any non-zero value; one with
    // digits drops the sign when they all show zero (-0.001 with 0.00 reads 0.00).
    if (section.hasPlaceholders ? zero : magnitude == 0) minus = false;
    if (minus) out.insert(start, 1, '-');
}

}  // namespace wirebrief::xlsx::numfmt
