#pragma once
// The text that a spreadsheet shows for a cell: its stored value read by its type, then put
// through its style's number format.

#include <string>
#include <string_view>

#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/styles.h"

namespace wirebrief::xlsx {

struct CellInput {
    std::string_view type;                  // the "t" attribute; empty when absent
    const CellFormat* format = nullptr;     // nullptr: the text is final
    std::string_view value;                 // the value element's text; empty when absent
    const std::string* inlineString = nullptr;  // the inline string (escapes decoded), if any
};

class CellTextMaker {
public:
    CellTextMaker(const SharedStrings& strings, bool date1904) : strings_(strings), date1904_(date1904) {}

    // The cell's text. It may point into `scratch`, the shared strings or the input.
    std::string_view text(const CellInput& cell, std::string& scratch) const;

private:
    std::string_view formatText(std::string_view text, const CellFormat* format, std::string& scratch) const;
    std::string_view formatNumber(double number, const CellFormat* format, std::string& scratch) const;

    const SharedStrings& strings_;
    bool date1904_;
};

}  // namespace wirebrief::xlsx
