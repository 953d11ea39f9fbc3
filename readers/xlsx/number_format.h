#pragma once
// Number format codes applied to cell values: the built-in codes, and a code applied to a number
// or a text.

#include <optional>
#include <string>
#include <string_view>

namespace wirebrief::xlsx {

// The built-in format code of a number format ID, or nothing (also for the language-dependent
// IDs 27-36, 50-62 and 67-81).
std::optional<std::string_view> builtinFormatCode(int id);

// The General code: the word "General" in any letter case.
bool isGeneralCode(std::string_view code);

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
