#pragma once
// Cell values as text: the general number text, and number format codes applied to a value.

#include <optional>
#include <string>
#include <string_view>

namespace wirebrief::xlsx {

// Reads a value text as a decimal number: an optional sign, digits with an optional decimal
// point, an optional exponent, and no underscore. False when the text is not such a number.
bool parseDecimalNumber(std::string_view text, double& value);

// The general number text: the shortest positional decimal form that reads back as the same
// double (no exponent, no trailing zeros); when that has more than 15 characters not counting
// the decimal point, at most 15 significant digits, in exponent form ("1E+20", "1.5E-07") when
// the decimal exponent is below -4 or at least 15, positional otherwise.
std::string generalNumberText(double value);

// The built-in format code of a number format ID, or nothing (also for the language-dependent
// IDs 27-36, 50-62 and 67-81).
std::optional<std::string_view> builtinFormatCode(int id);

// A cell value on its way through the formatting step: a number (with its general number text)
// or a text.
struct CellValue {
    bool isNumber = false;
    double number = 0;     // when isNumber
    std::string text;      // the general number text when isNumber, else the text itself
};

// Applies a format code to a value and returns the formatted text. The text of the value is
// returned unchanged where the code does not apply (more than four sections, no section for
// the value, a text value without a text section). `date1904` selects the date system.
std::string applyFormatCode(std::string_view code, const CellValue& value, bool date1904);

}  // namespace wirebrief::xlsx
