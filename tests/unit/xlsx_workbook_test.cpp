#include <gtest/gtest.h>

#include <functional>

#include "readers/xlsx/workbook.h"
#include "unit/support/sheet_rows.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::xlsx {
namespace {

using testing::WorkbookBuilder;
using testing::ZipField;

const std::string kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string kOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

std::string rootRelationships(const std::string& type, const std::string& target) {
    return "<Relationships xmlns=\"" + kPackageRels + "\"><Relationship Id=\"rId1\" Type=\"" + type + "\" Target=\"" +
           target + "\"/></Relationships>";
}

std::string openError(const std::string& bytes) {
    auto workbook = Workbook::openBytes(bytes);
    return workbook ? "" : workbook.error();
}

// The texts of the first row of a sheet, joined with "|".
std::string firstRow(Workbook& workbook, std::string_view sheet = "Sheet1") {
    auto rows = readAllRows(workbook, sheet);
    if (!rows) return "error: " + rows.error();
    if (rows.value().empty()) return "<no rows>";
    std::string out;
    const SheetRow& row = rows.value().front();
    for (std::uint32_t column = 0; column < row.length; ++column) {
        if (column > 0) out += "|";
        out += row.text(column);
    }
    return out;
}

std::string firstRow(const WorkbookBuilder& book) {
    auto workbook = Workbook::openBytes(book.bytes());
    if (!workbook) return "open error: " + workbook.error();
    return firstRow(*workbook.value());
}

TEST(XlsxWorkbook, OpenFailures) {
    const std::string main = std::string(testing::kMainNs);
    const std::pair<std::function<void(WorkbookBuilder&)>, std::string> cases[] = {
        {[](WorkbookBuilder& b) { b.remove("_rels/.rels"); }, "EOF"},
        {[](WorkbookBuilder& b) {
             b.part("_rels/.rels", rootRelationships(kPackageRels + "/metadata/core-properties", "docProps/core.xml"));
         },
         "EOF"},
        {[](WorkbookBuilder& b) { b.part("_rels/.rels", rootRelationships(kOfficeDocument, "")); }, "EOF"},
        {[](WorkbookBuilder& b) { b.part("_rels/.rels", rootRelationships(kOfficeDocument, "xl/book.xml")); }, "EOF"},
        {[](WorkbookBuilder& b) { b.part("xl/workbook.xml", ""); }, "EOF"},
        {[](WorkbookBuilder& b) {
             b.part("xl/workbook.xml",
                    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
         },
         "expected element type <workbook> but have <document>"},
        {[&](WorkbookBuilder& b) { b.part("xl/workbook.xml", "<workbook xmlns=\"" + main + "\"><sheets>"); },
         "XML syntax error on line 1: no element found"},
        {[](WorkbookBuilder& b) { b.part("xl/_rels/workbook.xml.rels", "<Relationships><Relationship></Relationships>"); },
         "XML syntax error on line 1: mismatched tag"},
        {[](WorkbookBuilder& b) { b.part("xl/styles.xml", "<styleSheet>\n<numFmts>\n</styleSheet>"); },
         "XML syntax error on line 3: mismatched tag"},
        {[](WorkbookBuilder& b) { b.part("xl/calcChain.xml", "<calcChain><c r=\"A1\" i=\"1\"></calcChain>"); },
         "XML syntax error on line 1: mismatched tag"},
        {[](WorkbookBuilder& b) { b.part("xl/theme/theme1.xml", "<a:theme xmlns:a=\"urn:a\"><a:x></a:theme>"); },
         "XML syntax error on line 1: mismatched tag"},
        {[](WorkbookBuilder& b) { b.part("_rels/.rels", "<Relationships"); },
         "XML syntax error on line 1: unclosed token"},
        // Missing or empty, these parts count as empty.
        {[](WorkbookBuilder& b) { b.part("xl/styles.xml", "").part("xl/theme/theme1.xml", "").part("xl/calcChain.xml", ""); },
         ""},
        {[](WorkbookBuilder& b) { b.part("_rels/.rels", rootRelationships(kOfficeDocument, "/xl/workbook.xml")); }, ""},
    };
    for (const auto& [change, error] : cases) {
        WorkbookBuilder book;
        change(book);
        EXPECT_EQ(openError(book.bytes()), error);
    }
}

TEST(XlsxWorkbook, DamageAnywhereInThePackageFailsTheOpen) {
    WorkbookBuilder book;
    book.part("docProps/core.xml", "<coreProperties/>");
    std::string bytes = book.bytes();
    testing::setZipField(bytes, 5, ZipField::Crc, 1);  // docProps/core.xml, read by nothing
    EXPECT_EQ(openError(bytes), "zip: checksum error in entry \"docProps/core.xml\"");
}

TEST(XlsxWorkbook, ChecksTheFirstSheetAndSharedStringsWhileReadingThem) {
    WorkbookBuilder book;
    book.sheets({{"First", "worksheets/sheet1.xml"}, {"Second", "worksheets/sheet2.xml"}})
        .part("xl/worksheets/sheet2.xml", testing::worksheetXml(""))
        .part("xl/sharedStrings.xml", testing::sharedStringsXml({"<t>x</t>"}));
    // Entries: 0 [Content_Types].xml, 1 _rels/.rels, 2 workbook, 3 its rels, 4 sheet1, 5 sheet2,
    // 6 shared strings.
    std::string firstDamaged = book.bytes();
    testing::setZipField(firstDamaged, 4, ZipField::Crc, 1);
    auto workbook = Workbook::openBytes(firstDamaged);
    ASSERT_TRUE(workbook) << workbook.error();
    EXPECT_EQ(firstRow(*workbook.value(), "First"), "error: zip: checksum error in entry \"xl/worksheets/sheet1.xml\"");

    std::string stringsDamaged = book.bytes();
    testing::setZipField(stringsDamaged, 6, ZipField::Crc, 1);
    workbook = Workbook::openBytes(stringsDamaged);
    ASSERT_TRUE(workbook) << workbook.error();
    EXPECT_EQ(firstRow(*workbook.value(), "First"), "error: zip: checksum error in entry \"xl/sharedStrings.xml\"");

    std::string secondDamaged = book.bytes();
    testing::setZipField(secondDamaged, 5, ZipField::Crc, 1);
    EXPECT_EQ(openError(secondDamaged), "zip: checksum error in entry \"xl/worksheets/sheet2.xml\"");
}

TEST(XlsxWorkbook, ListsEverySheetInTabOrder) {
    WorkbookBuilder book;
    book.part("xl/workbook.xml",
              "<workbook xmlns=\"" + std::string(testing::kMainNs) + "\" xmlns:r=\"" + std::string(testing::kRelNs) +
                  "\"><sheets><sheet name=\"Chart1\" sheetId=\"3\" r:id=\"rId9\"/>"
                  "<sheet name=\"Hidden\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/>"
                  "<sheet name=\"Very &amp; hidden\" sheetId=\"2\" state=\"veryHidden\"/></sheets></workbook>");
    auto workbook = Workbook::openBytes(book.bytes());
    ASSERT_TRUE(workbook) << workbook.error();
    EXPECT_EQ(workbook.value()->sheetNames(), (std::vector<std::string>{"Chart1", "Hidden", "Very & hidden"}));
    EXPECT_EQ(firstRow(*workbook.value(), "hidden"), "<no rows>");  // found in any letter case
    EXPECT_EQ(firstRow(*workbook.value(), "Chart1"), "error: sheet Chart1 does not exist");
    EXPECT_EQ(firstRow(*workbook.value(), "Very & hidden"), "error: sheet Very & hidden does not exist");
    EXPECT_EQ(firstRow(*workbook.value(), "Nowhere"), "error: sheet Nowhere does not exist");
    EXPECT_EQ(firstRow(*workbook.value(), ""), "error: the sheet name can not be blank");
    EXPECT_EQ(firstRow(*workbook.value(), "a/b"), "error: the sheet can not contain any of the characters :\\/?*[or]");
}

TEST(XlsxWorkbook, FindsSheetPartsThroughTheWorkbooksRelationships) {
    const std::pair<std::string, std::string> cases[] = {
        {"worksheets/sheet1.xml", "1"},
        {"/xl/worksheets/sheet1.xml", "1"},
        {"./worksheets/../worksheets/sheet1.xml", "1"},
        {"../xl/worksheets/sheet1.xml", "1"},
        {"worksheets/sheet9.xml", "error: sheet Sheet1 does not exist"},
    };
    for (const auto& [target, seen] : cases) {
        WorkbookBuilder book;
        book.sheets({{"Sheet1", target}}).rows("<row><c><v>1</v></c></row>");
        EXPECT_EQ(firstRow(book), seen) << target;
    }
    // A workbook part elsewhere has its relationships beside it.
    WorkbookBuilder moved;
    moved.part("_rels/.rels", rootRelationships(kOfficeDocument, "book/main.xml"))
        .part("book/main.xml",
              "<workbook xmlns=\"" + std::string(testing::kMainNs) + "\" xmlns:r=\"" + std::string(testing::kRelNs) +
                  "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        .part("book/_rels/main.xml.rels",
              "<Relationships xmlns=\"" + kPackageRels + "\"><Relationship Id=\"rId1\" Type=\"x\" Target=\"s.xml\"/></Relationships>")
        .part("book/s.xml", testing::worksheetXml("<row><c><v>2</v></c></row>"));
    EXPECT_EQ(firstRow(moved), "2");
    moved.remove("book/_rels/main.xml.rels");
    EXPECT_EQ(firstRow(moved), "error: sheet Sheet1 does not exist");
}

TEST(XlsxWorkbook, ReadsStrictWorkbooksAndTheirDateSystem) {
    const std::string main = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const std::string rel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    WorkbookBuilder book;
    book.part("_rels/.rels", rootRelationships(rel + "/officeDocument", "xl/workbook.xml"))
        .part("xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                     "\"><workbookPr date1904=\"true\"/><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                     "r:id=\"rId1\"/></sheets></workbook>")
        .part("xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData><row><c t=\"d\"><v>"
                                          "2024-01-31T00:00:00Z</v></c><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>")
        .part("xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\"><si><t>strict</t></si></sst>");
    EXPECT_EQ(firstRow(book), "43860|strict");
}

TEST(XlsxWorkbook, ChoosesEachCellsFormatCode) {
    WorkbookBuilder book;
    book.part("xl/styles.xml",
              testing::stylesXml("<numFmt numFmtId=\"164\" formatCode=\"0.0\" x16r2:formatCode16=\"0.000\" "
                                 "xmlns:x16r2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/02/main\"/>"
                                 "<numFmt numFmtId=\"165\" formatCode=\"0.0\" formatCode16=\"\"/>"
                                 "<numFmt numFmtId=\"14\" formatCode=\"yyyy-mm-dd\"/>",
                                 {"numFmtId=\"2\"", "numFmtId=\"0\"", "numFmtId=\"164\"", "numFmtId=\"30\"",
                                  "numFmtId=\"14\"", "", "numFmtId=\"165\"", "numFmtId=\"15\"", "numFmtId=\"999\""}));
    const std::pair<std::string, std::string> cases[] = {
        {"s=\"1\"", "1.23456789E+11"},  // General
        {"s=\"5\"", "1.23456789E+11"},  // no numFmtId: General
        {"", "123456789012"},           // no style
        {"s=\"0\"", "123456789012"},    // style 0 counts as none
        {"s=\"9\"", "123456789012"},    // not a cell format
        {"s=\"-1\"", "123456789012"},
        {"s=\"x\"", "123456789012"},
        {"s=\"3\"", "123456789012"},    // a language-dependent ID has no code here
        {"s=\"8\"", "123456789012"},    // an ID without any code
    };
    for (const auto& [style, seen] : cases) {
        book.rows("<row><c " + style + "><v>123456789012</v></c></row>");
        EXPECT_EQ(firstRow(book), seen) << style;
    }
    const std::pair<std::string, std::string> codes[] = {
        {"s=\"2\"", "3.142"},      // formatCode16 wins
        {"s=\"6\"", "3.1"},        // unless it is empty
        {"s=\"4\"", "1900-01-03"}, // a custom code wins over the built-in one of its ID
        {"s=\"7\"", "3-Jan-00"},   // built-in 15
    };
    for (const auto& [style, seen] : codes) {
        book.rows("<row><c " + style + "><v>3.14159</v></c></row>");
        EXPECT_EQ(firstRow(book), seen) << style;
    }
}

TEST(XlsxWorkbook, ReadsSharedStrings) {
    WorkbookBuilder book;
    book.part("xl/sharedStrings.xml",
              testing::sharedStringsXml({"<t>plain</t>", "<r><rPr><b/></rPr><t>ri</t></r><r><t>ch</t></r>",
                                         "<t>\xE6\xBC\xA2</t><rPh sb=\"0\" eb=\"1\"><t>\xE3\x81\x8B\xE3\x82\x93</t></rPh>",
                                         "<r><t>runs</t></r><t>plain first </t>", "<t>A_x0042_C</t>",
                                         "<t xml:space=\"preserve\">  sp  </t>", "<t/>"}))
        .rows("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>3</v></c>"
              "<c t=\"s\"><v>4</v></c><c t=\"s\"><v>5</v></c><c t=\"s\"><v>7</v></c><c t=\"s\"><v>6</v></c>"
              "<c t=\"s\"><v>0</v></c></row>");
    EXPECT_EQ(firstRow(book), "plain|rich|\xE6\xBC\xA2|plain first runs|ABC|  sp  |7||plain");
    book.remove("xl/sharedStrings.xml");
    EXPECT_EQ(firstRow(book), "0|1|2|3|4|5|7|6|0");
    book.part("xl/sharedStrings.xml", "<sst xmlns=\"" + std::string(testing::kMainNs) + "\"><si><t>x</si></sst>");
    EXPECT_EQ(firstRow(book), "error: xl/sharedStrings.xml: XML syntax error on line 1: mismatched tag");
}

}  // namespace
}  // namespace wirebrief::xlsx
