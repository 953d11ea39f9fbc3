#pragma once
// A sheet's rows collected whole, every column included: the plain "read rows" of a workbook
// reader. The rows are held sparsely: only the cells that have a text or a formula.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readers/xlsx/sheet_reader.h"
#include "readers/xlsx/workbook.h"

namespace wirebrief::xlsx {

struct SheetRow {
    std::uint32_t position = 0;  // the first row is 1
    std::uint32_t length = 0;    // of the row's list of texts
    std::vector<std::pair<std::uint32_t, std::string>> cells;  // column (A is 0) and text, ascending

    // The text at a column: empty for a cell without one, also beyond the row's length.
    std::string_view text(std::uint32_t column) const;
};

// The rows that are not blank, in order; a position that none of them has is a blank row.
using SheetRows = std::vector<SheetRow>;

class RowCollector : public RowSink {
public:
    const ColumnSelection& selection() const override { return all_; }
    bool selectionSettled() const override { return true; }
    void cell(std::uint32_t column, std::string_view text) override;
    Status endRow(std::uint32_t position, std::uint32_t length) override;

    SheetRows take() { return std::move(rows_); }

private:
    ColumnSelection all_;
    SheetRow current_;
    SheetRows rows_;
};

// All rows of a sheet, every column: the plain "read rows" of a workbook reader.
Result<SheetRows> readAllRows(Workbook& workbook, std::string_view sheetName);

}  // namespace wirebrief::xlsx
