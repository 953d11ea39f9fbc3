#include <gtest/gtest.h>

#include "readers/xlsx/cell_reference.h"
#include "readers/xlsx/path_clean.h"
#include "readers/xlsx/relationships.h"
#include "readers/xlsx/sheet_name.h"

namespace wirebrief::xlsx {
namespace {

TEST(XlsxNames, CleansPathsLexically) {
    const std::pair<const char*, const char*> cases[] = {
        {"./x/../bom.xlsx", "bom.xlsx"}, {"a//b///c", "a/b/c"}, {"a/./b/.", "a/b"},
        {"a/b/../../..", ".."},          {"/../x", "/x"},      {"/..", "/"},
        {"dir/", "dir"},                 {"", "."},            {"./", "."},
        {"../../a", "../../a"},          {"/a/b/../c/", "/a/c"},
    };
    for (const auto& [path, clean] : cases) EXPECT_EQ(cleanPath(path), clean) << path;
}

TEST(XlsxNames, ResolvesRelationshipTargets) {
    EXPECT_EQ(resolveTarget("xl/", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(resolveTarget("xl/", "/xl/worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(resolveTarget("xl/", "../sheets/./s.xml"), "sheets/s.xml");
    EXPECT_EQ(resolveTarget("", "a.xml"), "a.xml");
    EXPECT_EQ(relationshipPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(relationshipPartName("book.xml"), "_rels/book.xml.rels");
}

TEST(XlsxNames, ReadsCellReferences) {
    struct Case {
        const char* text;
        ReferenceCheck check;
        std::uint32_t column, row;
    };
    const Case cases[] = {
        {"A1", ReferenceCheck::Valid, 1, 1},        {"xfd1048576", ReferenceCheck::Valid, 16384, 1048576},
        {"AB012", ReferenceCheck::Valid, 28, 12},   {"XFE1", ReferenceCheck::OutOfRange, 0, 0},
        {"A1048577", ReferenceCheck::OutOfRange, 0, 0}, {"A0", ReferenceCheck::OutOfRange, 0, 0},
        {"AAAAAAAAAAAA1", ReferenceCheck::OutOfRange, 0, 0}, {"A99999999999999999999", ReferenceCheck::OutOfRange, 0, 0},
        {"1A", ReferenceCheck::Malformed, 0, 0},    {"A", ReferenceCheck::Malformed, 0, 0},
        {"A1B", ReferenceCheck::Malformed, 0, 0},   {"$A$1", ReferenceCheck::Malformed, 0, 0},
        {"A-1", ReferenceCheck::Malformed, 0, 0},   {"", ReferenceCheck::Malformed, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t column = 0, row = 0;
        EXPECT_EQ(parseCellReference(c.text, column, row), c.check) << c.text;
        if (c.check == ReferenceCheck::Valid) {
            EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << c.text;
        }
    }
    EXPECT_EQ(columnName(1), "A");
    EXPECT_EQ(columnName(28), "AB");
    EXPECT_EQ(columnName(16384), "XFD");
}

TEST(XlsxNames, ValidatesSheetNamesInOrder) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "the sheet name can not be blank"},
        {std::string(32, 'x'), "the sheet name length exceeds the 31 characters limit"},
        {std::string(30, 'x') + "\xF0\x9F\x98\x80", "the sheet name length exceeds the 31 characters limit"},
        {std::string(32, '['), "the sheet name length exceeds the 31 characters limit"},
        {"'BOM", "the first or last character of the sheet name can not be a single quote"},
        {"BOM'", "the first or last character of the sheet name can not be a single quote"},
        {"'[x]'", "the first or last character of the sheet name can not be a single quote"},
    };
    for (const auto& [name, error] : cases) EXPECT_EQ(validateSheetName(name).error(), error) << name;
    for (char c : std::string(":\\/?*[]")) {
        EXPECT_EQ(validateSheetName(std::string("B") + c + "M").error(),
                  "the sheet can not contain any of the characters :\\/?*[or]");
    }
    for (const std::string& name : {std::string(31, 'x'), std::string("B'O M"), std::string(29, 'x') + "\xC3\xA9\xC3\xA9"}) {
        EXPECT_TRUE(validateSheetName(name)) << name;
    }
}

}  // namespace
}  // namespace wirebrief::xlsx
