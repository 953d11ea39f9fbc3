#pragma once
// Reads the rows of a sheet part as a stream: row elements become rows at their positions, cell
// elements become texts at their columns. Rows are handed to a sink one at a time, and only the
// columns the sink asks for are turned into texts, so memory does not grow with the sheet.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/cell_text.h"
#include "readers/xlsx/sheet_reading.h"
#include "readers/xlsx/xml_fast_path.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

struct ColumnSelection {
    bool all = true;                      // every column's text
    std::vector<std::uint32_t> columns;   // otherwise only these (column A is 0)
};

// A row's list of texts ends with its last cell that yields a text or holds a formula; a row
// whose list is empty is blank.
class RowSink {
public:
    virtual ~RowSink() = default;

    // The columns whose texts the next row needs; asked at the start of every row.
    virtual const ColumnSelection& selection() const = 0;
    // Whether the selection stays as it is from now on: then later rows may be read on a
    // second thread, and handed on here in order.
    virtual bool selectionSettled() const { return false; }

    // A selected cell that enters its row (its text is not empty or it has a formula), from left
    // to right, before the row's endRow.
    virtual void cell(std::uint32_t column, std::string_view text) = 0;

    // The end of a row that is not blank, at `position` (the first row is 1). `length` is the
    // length of the row's list as far as the selection needs it: exact when every column is
    // selected; otherwise `length > c` holds exactly when the list reaches c, for each selected
    // column c, and a row that reaches none of them may pass unreported. A failure ends the
    // reading with that error.
    virtual Status endRow(std::uint32_t position, std::uint32_t length) = 0;
};

// Streams the rows of the sheet's data section (reading ends with it). Row elements without a
// number (or with 0, or with a text that is not a whole number) take the next position, cells
// without a reference the next column. Damage is an error that names the sheet: XML that is not
// well-formed, a malformed cell reference, a row or cell beyond the sheet's bounds, a row number
// that does not ascend, a cell that is not to the right of the one before it. Both readers give
// the same rows and errors; Expat alone is for comparing them.
// `reading` says how (sheet_reading.h): in stretches, once the sink's selection is settled.
Status readSheetRows(ZipPackage& package, const ZipEntry& part, const std::string& sheetName,
                     const CellStyles& styles, const CellTextMaker& texts, RowSink& sink,
                     XmlReader reader = XmlReader::FastPath, const SheetReading& reading = {});

}  // namespace wirebrief::xlsx
