#include "readers/xlsx/cell_text.h"

#include <charconv>
#include <optional>

#include "readers/text_ops.h"
#include "readers/xlsx/number_format.h"
#include "readers/xlsx/number_text.h"
#include "readers/xlsx/serial_date.h"
#include "readers/xlsx/whole_number_text.h"

namespace wirebrief::xlsx {

namespace {

// A shared-string index: a whole number, or 0 for a text that is not one. Nothing when the
// number lies outside every table (negative or too large to hold).
std::optional<std::size_t> sharedIndex(std::string_view value) {
    value = trimText(value);
    bool negative = false;
    std::size_t at = 0;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) negative = value[at++] == '-';
    if (at == value.size()) return 0;
    std::size_t index = 0;
    // For an unsigned type from_chars takes digits only, and on overflow still ends past them.
    auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), index);
    if (end != value.data() + value.size()) return 0;
    if (error != std::errc() || (negative && index != 0)) return std::nullopt;
    return index;
}

}  // namespace

std::string_view CellTextMaker::formatText(std::string_view text, const CellFormat* format,
                                           std::string& scratch) const {
    // General and "@" show a text as it is; the common case needs no call into the formatter.
    if (format == nullptr || format->general || format->textOnly) return text;
    scratch = applyFormatCode(format->code, CellValue{false, 0, std::string(text)}, date1904_);
    return scratch;
}

std::string_view CellTextMaker::formatNumber(double number, const CellFormat* format, std::string& scratch) const {
    std::string general = generalNumberText(number);
    if (format == nullptr) {
        scratch = std::move(general);
    } else {
        scratch = applyFormatCode(format->code, CellValue{true, number, std::move(general)}, date1904_);
    }
    return scratch;
}

std::string_view CellTextMaker::text(const CellInput& cell, std::string& scratch) const {
    std::string_view type = cell.type;
    if (type == "s") {
        // An empty value is an empty text, and no format makes it anything else.
        if (cell.value.empty()) return {};
        std::optional<std::size_t> index = sharedIndex(cell.value);
        std::string_view text = index && *index < strings_.size() ? strings_.at(*index) : cell.value;
        return formatText(text, cell.format, scratch);
    }
    if (type == "inlineStr") {
        return formatText(cell.inlineString != nullptr ? std::string_view(*cell.inlineString) : cell.value,
                          cell.format, scratch);
    }
    if (type == "str") return cell.value;
    if (type == "b") {
        if (cell.value == "1") return "TRUE";
        if (cell.value == "0") return "FALSE";
        return formatText(cell.value, cell.format, scratch);
    }
    if (type == "d") {
        if (std::optional<double> serial = isoDateSerial(cell.value, date1904_)) {
            // The serial number as a number cell would store it: at most 15 significant digits.
            double stored = 0;
            if (!parseDecimalNumber(generalNumberText(*serial), stored)) stored = *serial;
            return formatNumber(stored, cell.format, scratch);
        }
        return formatText(cell.value, cell.format, scratch);
    }
    // "n", "e", no type and any other: a number when the value reads as one.
    if (std::optional<std::string_view> whole = wholeNumberText(cell.value, cell.format)) return *whole;
    double number = 0;
    if (parseDecimalNumber(cell.value, number)) return formatNumber(number, cell.format, scratch);
    return formatText(cell.value, cell.format, scratch);
}

}  // namespace wirebrief::xlsx
