#pragma once
// Decimal numbers in the value texts of cells: reading them, and the general number text that
// a number cell shows before any format applies.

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

}  // namespace wirebrief::xlsx
