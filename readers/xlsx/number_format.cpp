#include "readers/xlsx/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace wirebrief::xlsx {

namespace {

// A finite double as its shortest round-trip decimal digits: value = 0.d1d2...dn x 10^point,
// with d1 != 0 unless the value is zero (then no digits at all).
struct Decimal {
    std::array<char, 32> digits{};
    int count = 0;
    int point = 0;
    bool negative = false;
};

Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value) && value != 0;
    if (value == 0 || !std::isfinite(value)) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    int exp = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exp);
    d.point = exp + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Rounds to at most `significant` digits, half away from zero on the decimal digits.
void roundSignificant(Decimal& d, int significant) {
    if (d.count <= significant) return;
    bool up = d.digits[significant] >= '5';
    d.count = significant;
    if (up) {
        int i = significant - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
        } else {
            ++d.digits[i];
            d.count = i + 1;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Characters of the positional form, not counting the decimal point (a minus sign counts).
int positionalLength(const Decimal& d) {
    if (d.count == 0) return 1;
    int n = d.point > 0 ? std::max(d.count, d.point) : d.count - d.point + 1;
    return n + (d.negative ? 1 : 0);
}

void appendPositional(std::string& out, const Decimal& d) {
    if (d.negative) out += '-';
    if (d.count == 0) {
        out += '0';
        return;
    }
    if (d.point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.point), '0');
        out.append(d.digits.data(), static_cast<size_t>(d.count));
        return;
    }
    if (d.count <= d.point) {
        out.append(d.digits.data(), static_cast<size_t>(d.count));
        out.append(static_cast<size_t>(d.point - d.count), '0');
        return;
    }
    out.append(d.digits.data(), static_cast<size_t>(d.point));
    out += '.';
    out.append(d.digits.data() + d.point, static_cast<size_t>(d.count - d.point));
}

void appendExponent(std::string& out, const Decimal& d) {
    if (d.negative) out += '-';
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits.data() + 1, static_cast<size_t>(d.count - 1));
    }
    int exp = d.point - 1;
    out += 'E';
    out += exp < 0 ? '-' : '+';
    exp = std::abs(exp);
    if (exp < 10) out += '0';
    char buf[8];
    auto res = std::to_chars(buf, buf + sizeof buf, exp);
    out.append(buf, res.ptr);
}

// The general text of a value: positional when it has at most `maxChars` characters, else at
// most `significant` digits, in exponent form when the decimal exponent is below -4 or at least
// `expFrom`.
std::string generalText(double value, int maxChars, int significant, int expFrom) {
    Decimal d = toDecimal(value);
    std::string out;
    if (positionalLength(d) <= maxChars) {
        appendPositional(out, d);
        return out;
    }
    roundSignificant(d, significant);
    int exp = d.point - 1;
    if (d.count > 0 && (exp < -4 || exp >= expFrom))
        appendExponent(out, d);
    else
        appendPositional(out, d);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool parseDecimalNumber(std::string_view text, double& value) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    // from_chars takes no leading '+'.
    size_t start = text[0] == '+' ? 1 : 0;
    double v = 0;
    auto res = std::from_chars(text.data() + start, text.data() + n, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is no number a cell can hold.
        bool tiny = std::fabs(v) < 1;
        if (!tiny) return false;
        v = text[0] == '-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != text.data() + n) {
        return false;
    }
    value = v;
    return true;
}

std::string generalNumberText(double value) { return generalText(value, 15, 15, 15); }

std::optional<std::string_view> builtinFormatCode(int id) {
    switch (id) {
        case 0: return "general";
        case 1: return "0";
        case 2: return "0.00";
        case 3: return "#,##0";
        case 4: return "#,##0.00";
        case 9: return "0%";
        case 10: return "0.00%";
        case 11: return "0.00E+00";
        case 12: return "# ?/?";
        case 13: return "# ?\?/??";  // "?\?" keeps the pair from reading as a trigraph
        case 14: return "mm-dd-yy";
        case 15: return "d-mmm-yy";
        case 16: return "d-mmm";
        case 17: return "mmm-yy";
        case 18: return "h:mm AM/PM";
        case 19: return "h:mm:ss AM/PM";
        case 20: return "hh:mm";
        case 21: return "hh:mm:ss";
        case 22: return "m/d/yy hh:mm";
        case 37: return "#,##0 ;(#,##0)";
        case 38: return "#,##0 ;[red](#,##0)";
        case 39: return "#,##0.00 ;(#,##0.00)";
        case 40: return "#,##0.00 ;[red](#,##0.00)";
        case 41: return R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))";
        case 42: return R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))";
        case 43: return R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))";
        case 44: return R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))";
        case 45: return "mm:ss";
        case 46: return "[h]:mm:ss";
        case 47: return "mm:ss.0";
        case 48: return "##0.0E+0";
        case 49: return "@";
        default: return std::nullopt;
    }
}

std::string applyFormatCode(std::string_view code, const CellValue& value, bool /*date1904*/) {
    if (value.isNumber && equalsNoCase(code, "general")) {
        if (!std::isfinite(value.number)) return value.text;
        Decimal d = toDecimal(value.number);
        if (positionalLength(d) <= 11) return value.text;
        return generalText(value.number, 11, 10, 10);
    }
    return value.text;
}

}  // namespace wirebrief::xlsx
