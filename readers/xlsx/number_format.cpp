// Cell values through number format codes. Where the format leaves the rendering open, this
// reader shows what a spreadsheet shows in a one-line cell:
// - "_x" is one space and "*x" shows nothing (there is no cell width to fill);
// - digits round half away from zero on the shortest decimal form of the value, first to the
//   15 significant digits a spreadsheet keeps, then to the places the code shows;
// - a minus sign leads the whole text, and is dropped when every digit shown is zero;
// - dates outside the calendar (negative, past 9999-12-31) show as "########";
// - see format_number.cpp and format_date.cpp for fractions, exponents and time rounding.
#include "readers/xlsx/number_format.h"

#include <algorithm>
#include <cmath>

#include "base/text_map.h"
#include "readers/text_ops.h"
#include "readers/xlsx/decimal_digits.h"
#include "readers/xlsx/format_code_parse.h"

namespace wirebrief::xlsx {

namespace {

using numfmt::Comparison;
using numfmt::FormatCode;
using numfmt::Section;
using numfmt::SectionKind;
using numfmt::TokenKind;

// The General format on its own: numbers longer than 11 characters are shortened, a text keeps
// its text.
std::string applyGeneral(const CellValue& value) {
    if (!value.isNumber) return value.text;
    std::string out;
    numfmt::appendGeneralFormat(out, numfmt::toDecimal(value.number));
    return out;
}

// Parsed codes by their text. A sheet uses a handful of codes over and over; the bound only
// guards against a workbook with an endless supply of them.
const FormatCode& parsedCode(std::string_view code) {
    thread_local TextMap<FormatCode> cache;
    constexpr size_t kMaxCodes = 256;
    if (auto it = cache.find(code); it != cache.end()) return it->second;
    if (cache.size() >= kMaxCodes) cache.clear();
    return cache.emplace(std::string(code), numfmt::parseFormatCode(code)).first->second;
}

bool matches(Comparison c, double operand, double v) {
    switch (c) {
        case Comparison::Less: return v < operand;
        case Comparison::LessEqual: return v <= operand;
        case Comparison::Greater: return v > operand;
        case Comparison::GreaterEqual: return v >= operand;
        case Comparison::Equal: return v == operand;
        case Comparison::NotEqual: return v != operand;
        case Comparison::None: return true;
    }
    return true;
}

struct Choice {
    int section = -1;  // -1: the code has no section for the value
    bool minus = false;
};

Choice chooseSection(const FormatCode& code, double v) {
    const int count = static_cast<int>(code.sections.size());
    auto usable = [&](int i) { return i < count && !code.isText(i); };
    Choice choice;
    if (!code.hasCondition) {
        // Positive: the first section. Negative: the second, else the first with a minus sign.
        // Zero: the third, else the first.
        if (v < 0 && usable(1)) {
            choice.section = 1;
        } else if (v == 0 && usable(2)) {
            choice.section = 2;
        } else if (usable(0)) {
            choice.section = 0;
            choice.minus = v < 0;
        }
        return choice;
    }
    // With conditions the sections are tried in order. A section without a condition of its own
    // stands for what it stands for without conditions (first: positive, second: negative, when
    // a third section follows for the rest), else it takes every value that reaches it. As
    // without conditions, only the first section adds a minus sign, and not when its condition
    // is [<0]: that section is written for negative numbers.
    const bool third = usable(2);
    for (int i = 0; i < std::min(count, 3); ++i) {
        if (!usable(i)) continue;
        const Section& s = code.sections[static_cast<size_t>(i)];
        Comparison c = s.comparison;
        double operand = s.operand;
        if (c == Comparison::None && third && i < 2) {
            c = i == 0 ? Comparison::Greater : Comparison::Less;
            operand = 0;
        }
        if (!matches(c, operand, v)) continue;
        choice.section = i;
        choice.minus = v < 0 && i == 0 && !(c == Comparison::Less && operand == 0);
        return choice;
    }
    return choice;
}

std::string renderText(const Section& section, const std::string& text) {
    std::string out;
    for (const numfmt::Token& t : section.tokens) {
        if (t.kind == TokenKind::Literal) out += section.literal(t);
        else if (t.kind == TokenKind::TextValue || t.kind == TokenKind::General) out += text;
    }
    return out;
}

}  // namespace

bool isGeneralCode(std::string_view code) {
    // Only seven letters of ASCII lower-case to "general"; the size keeps longer codes from a copy.
    return code.size() == 7 && lowerCase(code) == "general";
}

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

std::string applyFormatCode(std::string_view code, const CellValue& value, bool date1904) {
    if (value.isNumber && !std::isfinite(value.number)) return value.text;
    // An empty code formats nothing, like General.
    if (code.empty() || isGeneralCode(code)) return applyGeneral(value);
    const FormatCode& parsed = parsedCode(code);
    if (parsed.tooManySections) return value.text;
    if (!value.isNumber) {
        if (parsed.textSection < 0) return value.text;
        return renderText(parsed.sections[static_cast<size_t>(parsed.textSection)], value.text);
    }
    const Choice choice = chooseSection(parsed, value.number);
    if (choice.section < 0) return value.text;
    const Section& section = parsed.sections[static_cast<size_t>(choice.section)];
    const double magnitude = std::fabs(value.number);
    std::string out;
    if (section.kind == SectionKind::Date)
        numfmt::renderDateSection(section, choice.minus ? -magnitude : magnitude, date1904, out);
    else
        numfmt::renderNumberSection(section, magnitude, choice.minus, out);
    return out;
}

}  // namespace wirebrief::xlsx
