#include <gtest/gtest.h>

#include "readers/xlsx/workbook.h"
#include "unit/support/sheet_rows.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::xlsx {
namespace {

using testing::WorkbookBuilder;

// Each non-blank row as "POSITION: text|text|...", its whole list; or the error.
std::string describe(const Result<SheetRows>& rows) {
    if (!rows) return "error: " + rows.error();
    std::string out;
    for (const SheetRow& row : rows.value()) {
        if (!out.empty()) out += " / ";
        out += std::to_string(row.position) + ":";
        for (std::uint32_t column = 0; column < row.length; ++column) {
            out += column == 0 ? " " : "|";
            out += row.text(column);
        }
    }
    return out;
}

std::string rowsOf(const WorkbookBuilder& book) {
    auto workbook = Workbook::openBytes(book.bytes());
    if (!workbook) return "open error: " + workbook.error();
    return describe(readAllRows(*workbook.value(), "Sheet1"));
}

std::string rowsOf(std::string_view rowsXml) { return rowsOf(WorkbookBuilder().rows(rowsXml)); }

std::string text(std::string_view ref, std::string_view value) {
    return "<c r=\"" + std::string(ref) + "\" t=\"inlineStr\"><is><t>" + std::string(value) + "</t></is></c>";
}

TEST(XlsxSheetRows, PositionsRowsAndCells) {
    const std::pair<std::string, std::string> cases[] = {
        {"<row r=\"1\">" + text("A1", "a") + text("C1", "c") + "</row><row r=\"4\">" + text("B4", "b") + "</row>",
         "1: a||c / 4: |b"},
        // Rows and cells without a reference take the next position.
        {"<row>" + text("", "a") + "</row><row r=\"3\"><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C4\"><v>3</v></c></row>",
         "1: a / 3: 1|2 / 4: ||3"},
        {"<row r=\"0\"><c><v>1</v></c></row><row r=\"x\"><c><v>2</v></c></row><row r=\"-5\"><c><v>3</v></c></row>",
         "1: 1 / 2: 2 / 3: 3"},
        {"<row r=\"2\"><c r=\"B2\"><v>1</v></c><c><v>2</v></c></row>", "2: |1|2"},
        // The list ends with the last cell that yields a text or holds a formula.
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"/><c r=\"C1\" t=\"s\"><v></v></c></row>", "1: 1"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"D1\"><f>NOW()</f></c></row>", "1: 1|||"},
        {"<row r=\"1\"><c r=\"B1\"><f>A1</f><v>7</v></c></row>", "1: |7"},
        // Blank rows at the end are dropped, and a sheet of blank rows has no rows.
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"9\"><c r=\"A9\"/></row>", "1: 1"},
        {"<row r=\"1\"><c r=\"A1\"/></row><row r=\"2\"/>", ""},
        {"", ""},
        // Hidden rows and columns read like the others.
        {"<row r=\"1\" hidden=\"1\"><c r=\"A1\"><v>1</v></c></row>", "1: 1"},
        // Texts are not trimmed.
        {"<row>" + text("A1", " a\nb ") + "</row>", "1:  a\nb "},
    };
    for (const auto& [xml, seen] : cases) EXPECT_EQ(rowsOf(xml), seen) << xml;
}

TEST(XlsxSheetRows, ReadsOnlyTheDataSection) {
    // Merged ranges are not spread; what follows the data section is not read, damaged or not.
    WorkbookBuilder book;
    book.part("xl/worksheets/sheet1.xml",
              "<worksheet xmlns=\"" + std::string(testing::kMainNs) + "\"><dimension ref=\"A1:XFD1048576\"/>"
              "<row r=\"7\"><c r=\"A7\"><v>9</v></c></row><sheetData><row r=\"1\">" + text("A1", "merged") +
              "</row><row r=\"2\"><c r=\"B2\"><v>1</v></c></row></sheetData>"
              "<mergeCells count=\"1\"><mergeCell ref=\"A1:A2\"/></mergeCells><sheetData><row><c><v>5</v></c></row>"
              "</sheetData><broken");
    EXPECT_EQ(rowsOf(book), "1: merged / 2: |1");
}

TEST(XlsxSheetRows, DamageIsAnErrorThatNamesTheSheet) {
    const std::pair<std::string, std::string> cases[] = {
        {"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", "sheet \"Sheet1\": malformed cell reference \"1A\""},
        {"<row r=\"1\"><c r=\"A$1\"><v>1</v></c></row>", "sheet \"Sheet1\": malformed cell reference \"A$1\""},
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
         "sheet \"Sheet1\": cell reference \"XFE1\" is outside the sheet (A1:XFD1048576)"},
        {"<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>",
         "sheet \"Sheet1\": cell reference \"A1048577\" is outside the sheet (A1:XFD1048576)"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "sheet \"Sheet1\": row 1048577 is beyond the last row 1048576"},
        {"<row r=\"1048576\"/><row/>", "sheet \"Sheet1\": row 1048577 is beyond the last row 1048576"},
        {"<row r=\"3\"/><row r=\"2\"/>", "sheet \"Sheet1\": row 2 follows row 3; rows must ascend"},
        {"<row r=\"2\"/><row r=\"2\"/>", "sheet \"Sheet1\": row 2 follows row 2; rows must ascend"},
        {"<row r=\"1\"><c r=\"C1\"/><c r=\"B1\"><v>1</v></c></row>",
         "sheet \"Sheet1\": cell B1 follows cell C1; cells must go from left to right"},
        {"<row r=\"5\"><c r=\"C5\"/><c r=\"C5\"/></row>",
         "sheet \"Sheet1\": cell C5 follows cell C5; cells must go from left to right"},
        {"<row r=\"1\"><c r=\"XFD1\"/><c/></row>", "sheet \"Sheet1\": row 1 has a cell beyond column XFD"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c>",
         "sheet \"Sheet1\": XML syntax error on line 2: mismatched tag"},
    };
    for (const auto& [xml, error] : cases) EXPECT_EQ(rowsOf(xml), "error: " + error) << xml;
}

TEST(XlsxSheetRows, HoldsSparseRowsWithoutSizingFromTheDimension) {
    std::string rows = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"A1048576\"><v>2</v></c></row>";
    auto workbook = Workbook::openBytes(WorkbookBuilder().rows(rows).bytes());
    ASSERT_TRUE(workbook);
    auto read = readAllRows(*workbook.value(), "Sheet1");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read.value().size(), 2u);
    EXPECT_EQ(read.value()[0].length, 16384u);
    EXPECT_EQ(read.value()[0].cells.size(), 1u);
    EXPECT_EQ(read.value()[1].position, 1048576u);
}

// A sink that asks for a few columns and records what it is told.
class Selective : public RowSink {
public:
    explicit Selective(std::vector<std::uint32_t> columns) { selection_.all = false, selection_.columns = columns; }
    const ColumnSelection& selection() const override { return selection_; }
    void cell(std::uint32_t column, std::string_view text) override {
        seen += std::to_string(column) + "=" + std::string(text) + " ";
    }
    Status endRow(std::uint32_t position, std::uint32_t length) override {
        seen += std::to_string(position) + ":";
        for (std::uint32_t column : selection_.columns) seen += length > column ? "+" : "-";
        seen += " ";
        return success();
    }
    std::string seen;

private:
    ColumnSelection selection_;
};

TEST(XlsxSheetRows, TellsASelectiveSinkExactlyWhichColumnsARowReaches) {
    // Columns B and D are selected; every other cell only counts for how far the row reaches.
    const std::pair<std::string, std::string> cases[] = {
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", ""},  // reaches no selected column
        {"<row r=\"1\"><c r=\"C1\"><v>1</v></c></row>", "1:+- "},
        {"<row r=\"1\"><c r=\"C1\"><f>X</f></c></row>", "1:+- "},
        {"<row r=\"1\"><c r=\"C1\" t=\"s\"><v></v></c></row>", ""},
        {"<row r=\"1\"><c r=\"B1\"><v>5</v></c><c r=\"Z1\"><v>1</v></c></row>", "1=5 1:++ "},
        {"<row r=\"1\"><c r=\"D1\" t=\"str\"><v></v></c></row>", ""},
        {"<row r=\"1\"><c r=\"D1\" t=\"str\"><f>X</f><v></v></c></row>", "3= 1:++ "},
        {"<row r=\"2\"><c r=\"E2\"><v>1</v></c><c r=\"F2\"><v>1</v></c></row>", "2:++ "},
    };
    for (const auto& [xml, seen] : cases) {
        auto workbook = Workbook::openBytes(WorkbookBuilder().rows(xml).bytes());
        ASSERT_TRUE(workbook);
        Selective sink({1, 3});
        ASSERT_TRUE(workbook.value()->readRows("Sheet1", sink));
        EXPECT_EQ(sink.seen, seen) << xml;
    }
}

}  // namespace
}  // namespace wirebrief::xlsx
