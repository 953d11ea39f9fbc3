// The fast path of whole_number_text.h.
//
// What it gains. Most number cells of a bill of materials are item numbers, quantities and
// internal part numbers: whole numbers shown as General or "0". The general way reads each one
// as a double, finds its shortest decimal digits and lays them out again through the format;
// here the stored digits are the text (figures: bench/NOTES.md).
//
// Why it is the same text. A whole number of at most ten digits is a double exactly; its
// shortest digits are the digits as written without leading zeros, which General (at most 11
// characters in a cell, 15 for an unformatted one) and "0" (no decimals) lay out with no point,
// no exponent and no sign. Kept equal to the general way by the test
// XlsxCellText.WholeNumbersReadAsTheGeneralWay.
#include "readers/xlsx/whole_number_text.h"

namespace wirebrief::xlsx {

std::optional<std::string_view> wholeNumberText(std::string_view value, const CellFormat* format) {
    if (format != nullptr && !format->general && format->code != "0") return std::nullopt;
    if (value.empty() || value.size() > 10 || (value[0] == '0' && value.size() > 1)) return std::nullopt;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return value;
}

}  // namespace wirebrief::xlsx
