#pragma once
// The BOM table built the plain way, from a sheet's rows collected whole with every column:
// the first row names the columns, every later row is one part. parseBOM builds the same table
// while the sheet streams past, asking only for the columns it needs; the fuzz targets compare
// the two.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "readers/bom.h"
#include "readers/text_ops.h"
#include "unit/support/sheet_rows.h"
#include "readers/xlsx/workbook.h"
#include "schematic/tables.h"
#include "unit/support/table_maps.h"

namespace wirebrief::testing {

inline PartMap bomTableFromRows(const xlsx::SheetRows& rows) {
    static constexpr std::array<std::string_view, 5> kHeaders = {"Ref Designator", "Description", "Part Number",
                                                                 "DEPOP", "Internal ID"};
    std::array<std::optional<std::uint32_t>, 5> at;
    std::size_t first = 0;
    if (!rows.empty() && rows.front().position == 1) {
        for (const auto& [column, text] : rows.front().cells) {
            for (std::size_t i = 0; i < kHeaders.size(); ++i) {
                if (trimText(text) == kHeaders[i]) at[i] = column;  // the rightmost one stays
            }
        }
        first = 1;
    }
    auto reaches = [&](const xlsx::SheetRow& row, std::size_t header) {
        return at[header] && row.length > *at[header];
    };
    PartMap table;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const xlsx::SheetRow& row = rows[r];
        if (!reaches(row, 0)) continue;
        std::string_view reference = trimText(row.text(*at[0]));
        if (reference.empty()) continue;
        PartText attributes;
        if (reaches(row, 1)) attributes.Description = std::string(trimText(row.text(*at[1])));
        if (reaches(row, 2)) attributes.PartNumber = std::string(trimText(row.text(*at[2])));
        if (reaches(row, 3)) attributes.Depop = isTrueText(row.text(*at[3]));
        if (reaches(row, 4)) attributes.InternalID = std::string(trimText(row.text(*at[4])));
        table.insert_or_assign(std::string(reference), std::move(attributes));
    }
    return table;
}

// Reads a workbook's bytes both ways, parseBOMBytes and the first sheet collected whole, and
// returns how the two differ, or nothing. Every sheet after the first is read as well (at most a
// few), and then the workbook is closed. When the full read fails on a text longer than the
// limit, nothing is compared: parseBOM never gathers the texts of the columns it skips.
inline std::optional<std::string> bomDifference(const std::string& bytes) {
    Result<PartTable> bom = parseBOMBytes(bytes);
    auto opened = xlsx::Workbook::openBytes(bytes);
    if (!opened) {
        if (bom) return "parseBOM read a workbook that does not open: " + opened.error();
        if (bom.error() != opened.error()) return "errors differ: " + bom.error() + " | " + opened.error();
        return std::nullopt;
    }
    xlsx::Workbook& workbook = *opened.value();
    std::vector<std::string> names = workbook.sheetNames();
    Result<xlsx::SheetRows> rows = xlsx::readAllRows(workbook, names.empty() ? std::string() : names.front());
    for (std::size_t i = 1; i < names.size() && i < 4; ++i) (void)xlsx::readAllRows(workbook, names[i]);

    if (!rows) {
        if (rows.error().find("holds a text longer than") != std::string::npos) return std::nullopt;
        if (bom) return "parseBOM read a sheet that fails: " + rows.error();
        if (bom.error() != rows.error()) return "errors differ: " + bom.error() + " | " + rows.error();
        return std::nullopt;
    }
    if (rows.value().empty()) {
        if (bom || bom.error() != "empty BOM file") return std::string("no rows, and parseBOM did not fail with empty BOM file");
        return std::nullopt;
    }
    if (!bom) return "parseBOM failed on a sheet with rows: " + bom.error();
    if (toMap(bom.value()) != bomTableFromRows(rows.value())) return std::string("the tables differ");
    return std::nullopt;
}

}  // namespace wirebrief::testing
