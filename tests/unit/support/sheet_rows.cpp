#include "unit/support/sheet_rows.h"

#include <algorithm>

namespace wirebrief::xlsx {

std::string_view SheetRow::text(std::uint32_t column) const {
    auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                  [](const auto& cell, std::uint32_t wanted) { return cell.first < wanted; });
    return found != cells.end() && found->first == column ? std::string_view(found->second) : std::string_view();
}

void RowCollector::cell(std::uint32_t column, std::string_view text) {
    current_.cells.emplace_back(column, std::string(text));
}

Status RowCollector::endRow(std::uint32_t position, std::uint32_t length) {
    current_.position = position;
    current_.length = length;
    rows_.push_back(std::move(current_));
    current_ = SheetRow();
    return success();
}

Result<SheetRows> readAllRows(Workbook& workbook, std::string_view sheetName) {
    RowCollector collector;
    Status read = workbook.readRows(sheetName, collector);
    if (!read) return fail(read.error());
    return collector.take();
}

}  // namespace wirebrief::xlsx
