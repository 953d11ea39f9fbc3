#pragma once
// A number format code taken apart: its sections, each a list of tokens with the counts that the
// renderers need, and the renderers (format_number.cpp, format_date.cpp). Parsing never fails;
// whatever has no meaning in its place is literal text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wirebrief::xlsx::numfmt {

enum class TokenKind : std::uint8_t {
    Literal,       // text shown as it stands
    Digit,         // 0 # ?  (ch), with its role
    Point,         // the decimal point of a number section
    Percent,       // % : shown, and scales the value by 100
    Slash,         // the fraction bar
    FixedDenominator,  // the digits of a fixed denominator (Section::fixedDenominator)
    Exponent,      // E+ E- e+ e- (ch is the written E, sign the written sign)
    TextValue,     // @
    General,       // General inside a section
    // Year to ElapsedSecond: the date parts, kept together.
    Year,          // count 2 or 4
    Month,         // count 1..5
    Day,           // count 1..4
    Hour,          // count 1..2
    Minute,        // count 1..2
    Second,        // count 1..2
    ElapsedHour,   // [h] [hh]: count is the minimum width
    ElapsedMinute,
    ElapsedSecond,
    SubSecond,     // .0 .00 .000 after seconds: count digits
    AmPm,          // AM/PM, am/pm (ch 'A' or 'a': the case written)
    AP,            // A/P, a/p (likewise)
};

enum class DigitRole : std::uint8_t { None, Integer, Decimal, Exponent, Numerator, Denominator };

struct Token {
    TokenKind kind = TokenKind::Literal;
    DigitRole role = DigitRole::None;
    char ch = 0;
    char sign = 0;
    std::uint32_t count = 0;   // letters of a date part, digits of a fraction of a second
    std::uint32_t offset = 0;  // Literal: its text in Section::literals
    std::uint32_t length = 0;
};

enum class SectionKind : std::uint8_t { Number, Fraction, Scientific, Date, Text };

enum class Comparison : std::uint8_t { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct Section {
    SectionKind kind = SectionKind::Number;
    std::vector<Token> tokens;
    std::string literals;

    Comparison comparison = Comparison::None;
    double operand = 0;

    // Number, Fraction and Scientific sections.
    int integerDigits = 0;
    int decimalDigits = 0;
    int exponentDigits = 0;
    int numeratorDigits = 0;
    int denominatorDigits = 0;   // placeholders of a free denominator
    std::int64_t fixedDenominator = 0;
    bool thousands = false;
    int percents = 0;            // each % multiplies by 100
    int scalingCommas = 0;       // each trailing comma divides by 1000
    bool hasPlaceholders = false;  // any digit placeholder or fixed denominator

    // Date sections.
    bool twelveHour = false;
    bool showsTime = false;      // any part finer than a day
    int subSecondDigits = 0;     // 0..3

    std::string_view literal(const Token& t) const { return std::string_view(literals).substr(t.offset, t.length); }
};

struct FormatCode {
    std::vector<Section> sections;
    bool tooManySections = false;  // more than four
    bool hasCondition = false;     // a number section carries [<...] and the like
    int textSection = -1;          // index of the text section, -1 without one

    // The section is a text section (the fourth, or holds @).
    bool isText(int i) const { return i == 3 || sections[static_cast<size_t>(i)].kind == SectionKind::Text; }
};

FormatCode parseFormatCode(std::string_view code);

// Appends `magnitude` (not negative) rendered through a Number, Fraction or Scientific section.
// With `minus`, a "-" leads the text unless the value shows as zero.
void renderNumberSection(const Section& section, double magnitude, bool minus, std::string& out);

// Appends `serial` rendered through a Date section, in the 1900 date system (with its day
// 1900-02-29) or the 1904 one. A serial outside the calendar (negative, or past 9999-12-31)
// gives what a spreadsheet shows for a date it cannot draw: "########", as wide as a cell of
// the default column width.
void renderDateSection(const Section& section, double serial, bool date1904, std::string& out);

}  // namespace wirebrief::xlsx::numfmt
