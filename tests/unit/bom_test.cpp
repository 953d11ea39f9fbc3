/*
 * Checks parseBOM by building small spreadsheet packages, parsing them, and comparing one line of
 * text with the expected entries or error. Cell XML comes from row() or is written by hand where a
 * cell needs another type, then WorkbookBuilder packs it and bomOf() runs the parser. The parser's
 * result goes through describe(), which turns a table or a failure into a string, so both can
 * stand in the same kind of expectation. Tests that need several sheets, styles or merged cells
 * replace single parts of the package before they call bomOf().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "readers/bom.h"
#include "unit/support/table_maps.h"
#include "unit/support/compound_file_builder.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief {
namespace {

using testing::WorkbookBuilder;

// One row of inline-string cells from column A on; an empty text leaves its cell out.
std::string row(int number, const std::vector<std::string>& texts) {
    // The texts go into the XML unescaped, so a caller must not pass an ampersand or an opening
    // angle bracket.
    std::string xml = "<row r=\"" + std::to_string(number) + "\">";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The index still advances over an empty text, so later cells keep their column: row(5,
        // {"", "spare"}) writes B5 and no A5.
        if (texts[i].empty()) continue;
        // The column is a single letter, which limits a row to 26 texts; index 1 in row 2 gives
        // "B2".
        std::string ref = std::string(1, static_cast<char>('A' + i)) + std::to_string(number);
        // Without xml:space="preserve" a reader may drop outer white space itself, and the
        // trimming tests would no longer show that the parser does it.
        xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + texts[i] + "</t></is></c>";
    }
    return xml + "</row>";
}

// The hand-written cells below count on this order: A is the reference, B the description, C the
// part number, D DEPOP and E the internal ID. Moving a name here changes what those cells mean.
const std::vector<std::string> kHeader = {"Ref Designator", "Description", "Part Number", "DEPOP", "Internal ID"};

// The table in a stable form: "REF{desc=..;pn=..;depop=..;iid=..}" per entry, sorted.
std::string describe(const Result<PartTable>& table) {
    // A failure gets a prefix, while a table without entries gives an empty string. An expected ""
    // therefore means that parsing succeeded and found no parts.
    if (!table) return "error: " + table.error();
    std::vector<std::string> entries;
    for (const auto& [reference, part] : testing::toMap(table.value())) {
        std::string entry = reference + "{";
        // A field is printed when it holds a value, even an empty one: "desc=;" is a description
        // that is present but empty, and no "desc" at all means the entry has none. Many
        // expectations below rest on this difference.
        if (part.Description) entry += "desc=" + *part.Description + ";";
        if (part.PartNumber) entry += "pn=" + *part.PartNumber + ";";
        if (part.Depop) entry += std::string("depop=") + (*part.Depop ? "true" : "false") + ";";
        if (part.InternalID) entry += "iid=" + *part.InternalID + ";";
        entries.push_back(entry + "}");
    }
    // Sorting makes the result independent of the order in which the map is walked, so
    // expectations list references in text order, not in row order.
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const std::string& entry : entries) out += (out.empty() ? "" : " ") + entry;
    return out;
}

std::string bomOf(const WorkbookBuilder& book) { return describe(parseBOM(book.write())); }
std::string bomOf(const std::string& rows) { return bomOf(WorkbookBuilder().rows(rows)); }

// Row 6 repeats R1 and replaces row 2, so the part number becomes 100-0003, and the DEPOP value
// and the ID 7001 of row 2 disappear. Its last cell, E6, is empty and does not count towards the
// row's length, so no depop appears. Row 5 has no reference and gives no entry.
TEST(Bom, TheExampleTableGivesThreeEntries) {
    std::string rows =
        row(1, {"Ref Designator", "Description", "Part Number", "Qty", "DEPOP", "Internal ID"}) +
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1</t></is></c><c r=\"B2\" t=\"inlineStr\"><is><t>RES 10K 0402</t></is></c>"
        "<c r=\"C2\" t=\"inlineStr\"><is><t>100-0001</t></is></c><c r=\"D2\"><v>1</v></c><c r=\"E2\" t=\"b\"><v>0</v></c>"
        "<c r=\"F2\"><v>7001</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>C2</t></is></c><c r=\"B3\" t=\"inlineStr\"><is><t>CAP 100N 0402"
        "</t></is></c><c r=\"C3\" t=\"inlineStr\"><is><t>100-0002</t></is></c><c r=\"D3\"><v>1</v></c>"
        "<c r=\"E3\" t=\"b\"><v>1</v></c><c r=\"F3\"/></row>" +
        row(4, {"U3", "MCU"}) + row(5, {"", "spare"}) +
        "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>R1</t></is></c><c r=\"B6\" t=\"inlineStr\"><is><t>RES 22K 0402"
        "</t></is></c><c r=\"C6\" t=\"inlineStr\"><is><t>100-0003</t></is></c><c r=\"D6\"><v>1</v></c><c r=\"E6\"/></row>";
    EXPECT_EQ(bomOf(rows),
              "C2{desc=CAP 100N 0402;pn=100-0002;depop=true;} R1{desc=RES 22K 0402;pn=100-0003;} U3{desc=MCU;}");
}

// Header names must match in case once outer white space, including a no-break space, is removed.
// A sheet whose reference column is not found gives an empty table, not an error.
TEST(Bom, FindsColumnsByTheirTrimmedHeaderText) {
    // Each pair holds the sheet's rows and the expected text. With two "Ref Designator" columns
    // holding R1 and R2, the right one wins and the entry is R2; it has no description because no
    // column bears that name.
    const std::pair<std::string, std::string> cases[] = {
        {row(1, kHeader) + row(2, {"R1", "d"}), "R1{desc=d;}"},
        // Any order and position, other columns ignored.
        {row(1, {"", "Qty", "Description", "Ref Designator"}) + row(2, {"", "3", "d", "R1"}), "R1{desc=d;}"},
        {row(1, {" Ref Designator\t", "\xC2\xA0" "Description"}) + row(2, {"R1", "d"}), "R1{desc=d;}"},
        {row(1, {"Ref designator", "Description"}) + row(2, {"R1", "d"}), ""},
        {row(1, {"REF DESIGNATOR", "Description"}) + row(2, {"R1", "d"}), ""},
        // The header is the first row: a blank first row leaves every column unnamed.
        {row(2, kHeader) + row(3, {"R1", "d"}), ""},
        {row(1, kHeader), ""},
        // A header that occurs twice names its rightmost column.
        {row(1, {"Ref Designator", "Description", "Description"}) + row(2, {"R1", "left", "right"}), "R1{desc=right;}"},
        {row(1, {"Ref Designator", "Ref Designator"}) + row(2, {"R1", "R2"}), "R2{}"},
    };
    for (const auto& [rows, seen] : cases) EXPECT_EQ(bomOf(rows), seen) << rows;
}

// A boolean cell follows its value, and a text counts as true when it reads "true" in whatever
// case these rows use, after trimming. The number 1, "yes" and "X" all give false, so a filled
// cell is not enough.
TEST(Bom, ReadsDepop) {
    // Cells from column D on, after R1 in A and "d" in B; what the entry gets beyond its
    // description (a cell right of C makes the row reach "Part Number" too).
    const std::pair<std::string, std::string> cases[] = {
        {"<c r=\"D2\" t=\"b\"><v>1</v></c>", "pn=;depop=true;"},
        {"<c r=\"D2\" t=\"b\"><v>0</v></c>", "pn=;depop=false;"},
        {"<c r=\"D2\" t=\"inlineStr\"><is><t>True</t></is></c>", "pn=;depop=true;"},
        {"<c r=\"D2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  true\n</t></is></c>", "pn=;depop=true;"},
        {"<c r=\"D2\" t=\"inlineStr\"><is><t>yes</t></is></c>", "pn=;depop=false;"},
        {"<c r=\"D2\" t=\"inlineStr\"><is><t>X</t></is></c>", "pn=;depop=false;"},
        {"<c r=\"D2\"><v>1</v></c>", "pn=;depop=false;"},
        // An empty DEPOP cell inside the row's reach gives false; a row that ends before has none.
        {"<c r=\"D2\"/><c r=\"E2\" t=\"inlineStr\"><is><t>7</t></is></c>", "pn=;depop=false;iid=7;"},
        {"<c r=\"E2\" t=\"inlineStr\"><is><t>7</t></is></c>", "pn=;depop=false;iid=7;"},
        {"<c r=\"D2\"/>", ""},
    };
    for (const auto& [cells, seen] : cases) {
        // The case's cells follow A2 and B2, so they must start at column C or later to stay in
        // ascending order.
        std::string rows = row(1, kHeader) + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1</t></is></c>" +
                           "<c r=\"B2\" t=\"inlineStr\"><is><t>d</t></is></c>" + cells + "</row>";
        // With E2 filled and D2 left out, the row reaches column E, so C and D both count as
        // present but empty: "pn=;depop=false;". With nothing but an empty D2 the row ends at B,
        // and neither field appears.
        EXPECT_EQ(bomOf(rows), "R1{desc=d;" + seen + "}") << cells;
    }
}

// A cell listing several designators stays one key, so "R1, R2" is a single entry. A reference of
// blanks is empty after trimming and its row is skipped, like a row without the cell.
TEST(Bom, KeysEntriesByTheWholeTrimmedReference) {
    const std::pair<std::string, std::string> cases[] = {
        {row(2, {"R1, R2", "pair"}), "R1, R2{desc=pair;}"},
        {row(2, {"  R1 ", "d"}), "R1{desc=d;}"},
        {row(2, {"   ", "spare"}), ""},
        {row(2, {"", "spare"}), ""},
        // A later row replaces an earlier one whole, keys that only the earlier one had included.
        {row(2, {"R1", "old", "100", "TRUE", "7"}) + row(3, {"R1", "new"}), "R1{desc=new;}"},
    };
    // The header takes row 1, so the rows of a case start at number 2.
    for (const auto& [rows, seen] : cases) EXPECT_EQ(bomOf(row(1, kHeader) + rows), seen) << rows;
}

TEST(Bom, TakesCellTextsAsASpreadsheetShowsThem) {
    WorkbookBuilder book;
    // Cells that say s="1" use the second format of this list, counted from zero; cells without s
    // use the first.
    book.part("xl/styles.xml", testing::stylesXml("", {"", "numFmtId=\"0\""}));
    // The lambda works on the one shared book, so every call sets new rows while the styles part
    // above stays in place.
    auto withCells = [&](const std::string& description, const std::string& partNumber = "") {
        book.rows(row(1, kHeader) + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1</t></is></c>" + description +
                  partNumber + "</row>");
        return bomOf(book);
    };
    EXPECT_EQ(withCells("<c r=\"B2\"><v>12345</v></c>"), "R1{desc=12345;}");
    EXPECT_EQ(withCells("<c r=\"B2\"><v>123456789012</v></c>"), "R1{desc=123456789012;}");
    // The same number as in the check before, now with an explicit format: it is shown with an
    // exponent, where the unstyled cell kept all twelve digits.
    EXPECT_EQ(withCells("<c r=\"B2\" s=\"1\"><v>123456789012</v></c>"), "R1{desc=1.23456789E+11;}");
    // The text is the number as displayed, so the rounding noise at the end of the stored value is
    // gone.
    EXPECT_EQ(withCells("<c r=\"B2\"><v>0.30000000000000004</v></c>"), "R1{desc=0.3;}");
    EXPECT_EQ(withCells("<c r=\"B2\"><f>1+1</f><v>2</v></c>"), "R1{desc=2;}");
    // A formula without a stored result is an empty text that still lengthens the row.
    EXPECT_EQ(withCells("", "<c r=\"C2\"><f>NA()</f></c>"), "R1{desc=;pn=;}");
    // Trimming removes the outer blanks and the ideographic space U+3000 but leaves the line break
    // inside the text.
    EXPECT_EQ(withCells("<c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  two\nlines \u3000</t></is></c>"),
              "R1{desc=two\nlines;}");
    // Only the first row of a merged description has its text.
    book.part("xl/worksheets/sheet1.xml",
              "<worksheet xmlns=\"" + std::string(testing::kMainNs) + "\"><sheetData>" + row(1, kHeader) +
                  row(2, {"R1", "merged", "1"}) + row(3, {"R2", "", "2"}) +
                  "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B2:B3\"/></mergeCells></worksheet>");
    // R2 still gets an empty description because C3 makes its row reach past column B.
    EXPECT_EQ(bomOf(book), "R1{desc=merged;pn=1;} R2{desc=;pn=2;}");
}

// The sheet is chosen by its position in the workbook, not by visibility: the hidden "Old" comes
// first, so OLD1 is found and NEW1 is not.
TEST(Bom, ReadsTheFirstSheetWhateverItIs) {
    WorkbookBuilder hidden;
    hidden.part("xl/workbook.xml", "<workbook xmlns=\"" + std::string(testing::kMainNs) + "\" xmlns:r=\"" +
                                       std::string(testing::kRelNs) + "\"><sheets><sheet name=\"Old\" sheetId=\"1\" "
                                       "state=\"hidden\" r:id=\"rId1\"/><sheet name=\"New\" sheetId=\"2\" r:id=\"rId2\"/>"
                                       "</sheets></workbook>")
        .part("xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"t\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"t\" Target=\"worksheets/sheet2.xml\"/></Relationships>")
        .rows(row(1, kHeader) + row(2, {"OLD1"}))
        .part("xl/worksheets/sheet2.xml", testing::worksheetXml(row(1, kHeader) + row(2, {"NEW1"})));
    EXPECT_EQ(bomOf(hidden), "OLD1{}");

    // A chart sheet first: no rows, even though the next sheet holds the bill of materials.
    hidden.part("xl/worksheets/sheet1.xml",
                "<chartsheet xmlns=\"" + std::string(testing::kMainNs) + "\"><sheetViews/><drawing/></chartsheet>");
    // A first sheet without rows is an error; the parser does not move on to a later sheet that
    // has them.
    EXPECT_EQ(bomOf(hidden), "error: empty BOM file");
}

TEST(Bom, Failures) {
    std::string dir = testing::scratchDirectory();
    auto write = [&](const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps newline bytes in the packages unchanged.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    };
    // The files are written while this array is being initialised, before the loop parses the
    // first one. The long sheet name has 32 characters, one more than the limit. A sheet whose
    // only cell is empty counts as an empty file, whereas a header without parts, tested above,
    // gives an empty table.
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/./nothing/../missing.xlsx", "open " + dir + "/missing.xlsx: no such file or directory"},
        {dir, "read " + dir + ": is a directory"},
        {write("text.xlsx", "Ref Designator,Description\nR1,x\n"), "zip: not a valid zip file"},
        {write("empty.xlsx", ""), "zip: not a valid zip file"},
        {write("legacy.xlsx", testing::compoundFile({{u"Workbook", std::string(5000, 'w')}})),
         "unsupported workbook file format"},
        {write("encrypted.xlsx", testing::compoundFile({{u"EncryptionInfo", testing::encryptionInfo(4, 4)},
                                                        {u"EncryptedPackage", std::string(5000, 'e')}})),
         "zip: not a valid zip file"},
        {write("nodoc.xlsx", WorkbookBuilder().remove("_rels/.rels").bytes()), "EOF"},
        {write("nosheets.xlsx", WorkbookBuilder().sheets({}).bytes()), "the sheet name can not be blank"},
        {write("long.xlsx", WorkbookBuilder().sheets({{std::string(32, 'L'), "worksheets/sheet1.xml"}}).bytes()),
         "the sheet name length exceeds the 31 characters limit"},
        {write("quote.xlsx", WorkbookBuilder().sheets({{"'BOM'", "worksheets/sheet1.xml"}}).bytes()),
         "the first or last character of the sheet name can not be a single quote"},
        {write("chars.xlsx", WorkbookBuilder().sheets({{"BOM?", "worksheets/sheet1.xml"}}).bytes()),
         "the sheet can not contain any of the characters :\\/?*[or]"},
        {write("nopart.xlsx", WorkbookBuilder().sheets({{"BOM", "worksheets/gone.xml"}}).bytes()),
         "sheet BOM does not exist"},
        {write("blank.xlsx", WorkbookBuilder().rows("<row r=\"1\"><c r=\"A1\"/></row>").bytes()), "empty BOM file"},
        {write("damaged.xlsx", WorkbookBuilder().rows(row(1, kHeader) + "<row r=\"2\"><c r=\"A-2\"/></row>").bytes()),
         "sheet \"Sheet1\": malformed cell reference \"A-2\""},
    };
    for (const auto& [path, error] : cases) EXPECT_EQ(describe(parseBOM(path)), "error: " + error) << path;
}

TEST(Bom, NamesTheCleanedPathOfAMissingFile) {
    EXPECT_EQ(describe(parseBOM("./x/../wirebrief-no-such-bom.xlsx")),
              "error: open wirebrief-no-such-bom.xlsx: no such file or directory");
}

// The grid spans 16384 columns by 1048576 rows, about 17 billion cells, so a parser that filled
// the gaps between these two cells would run out of memory.
TEST(Bom, ReadsCellsAtTheFarEndsOfTheSheet) {
    // A few KB of package whose cells stand at XFD1 and A1048576.
    std::string rows = row(1, kHeader).substr(0, row(1, kHeader).size() - 6) +
                       "<c r=\"XFD1\" t=\"inlineStr\"><is><t>far</t></is></c></row>" +
                       row(1048576, {"R9", "last"});
    WorkbookBuilder book;
    book.rows(rows);
    // The bound shows that the package's size says nothing about how far its cells reach.
    EXPECT_LT(book.bytes().size(), 4096u);
    EXPECT_EQ(bomOf(book), "R9{desc=last;}");
}

// Apart from the first and last, rows and cells carry no position, so the parser has to count
// them: the empty first cell takes A and the value lands in B.
TEST(Bom, ReadsASheetOfEveryRow) {
    // 1,048,576 rows: the last one names a part, the others only fill column B.
    std::string rows = row(1, kHeader);
    // A filler row is 30 characters, about 30 MiB in total, so this reservation of 40 MiB avoids
    // repeated copying as the string grows.
    rows.reserve(40u << 20);
    // Rows 2 to 1048575 are 1,048,574 rows, which with the header and the last row fill the sheet
    // exactly.
    for (int i = 2; i < 1048576; ++i) rows += "<row><c/><c><v>1</v></c></row>";
    rows += row(1048576, {"R1048576", "last"});
    WorkbookBuilder book;
    book.part("xl/worksheets/sheet1.xml", testing::worksheetXml(rows), false);
    EXPECT_EQ(bomOf(book), "R1048576{desc=last;}");
    // The added row has no number and takes the one after 1048576, which is past the limit and
    // must fail the whole parse.
    book.part("xl/worksheets/sheet1.xml", testing::worksheetXml(rows + "<row><c><v>1</v></c></row>"), false);
    EXPECT_EQ(bomOf(book), "error: sheet \"Sheet1\": row 1048577 is beyond the last row 1048576");
}

}  // namespace
}  // namespace wirebrief
