#include <gtest/gtest.h>

#include "readers/bom.h"
#include "unit/support/table_maps.h"
#include "readers/xlsx/workbook.h"
#include "unit/support/sheet_rows.h"

// Workbooks saved by real spreadsheet applications (tests/data/xlsx/make_fixtures.sh): their
// bills of materials read as a person sees them in the application.
namespace wirebrief {
namespace {

std::string fixture(const char* name) { return std::string(WIREBRIEF_TEST_DATA) + "/xlsx/" + name; }

testing::PartText part(const char* description, const char* partNumber, std::optional<bool> depop = std::nullopt,
                       std::optional<std::string> internalId = std::nullopt) {
    testing::PartText attributes;
    if (description != nullptr) attributes.Description = description;
    if (partNumber != nullptr) attributes.PartNumber = partNumber;
    attributes.Depop = depop;
    attributes.InternalID = std::move(internalId);
    return attributes;
}

TEST(XlsxFixtures, BillsOfMaterialsReadAsTheApplicationShowsThem) {
    const testing::PartMap expected = {
        {"R1", part("RES 10K 0402", "100-0001", false, "7001")},
        {"C2", part("CAP 100N 0402", "100-0002", true)},
        {"U3", part("MCU\nARM Cortex-M4", "00123", false, "2024-01-31")},  // a date shown as a date
        {"R4, R5", part("RES 1K 0402", "100-0004", true)},                 // " true", spaces trimmed
        {"D6", part("DIODE SMD", "100-0006")},
        {"D7", part("", "100-0007", false)},  // under the merged description; 0 is not true
        {"Q8", part("TRANSISTOR NPN", "4001")},  // a hidden row
    };
    for (const char* name : {"libreoffice_bom.xlsx", "gnumeric_bom.xlsx", "openpyxl_bom.xlsx"}) {
        auto read = parseBOM(fixture(name));
        ASSERT_TRUE(read) << name << ": " << read.error();
        const testing::PartMap table = testing::toMap(read.value());
        EXPECT_EQ(table.size(), expected.size()) << name;
        for (const auto& [reference, attributes] : expected) {
            auto found = table.find(reference);
            ASSERT_NE(found, table.end()) << name << " " << reference;
            EXPECT_EQ(found->second, attributes) << name << " " << reference;
        }
    }
}

TEST(XlsxFixtures, ListsTheSheetsOfEachApplication) {
    for (const char* name : {"libreoffice_bom.xlsx", "gnumeric_bom.xlsx", "openpyxl_bom.xlsx"}) {
        auto workbook = xlsx::Workbook::open(fixture(name));
        ASSERT_TRUE(workbook) << name << ": " << workbook.error();
        EXPECT_EQ(workbook.value()->sheetNames(), (std::vector<std::string>{"BOM", "Notes"})) << name;
        auto notes = xlsx::readAllRows(*workbook.value(), "notes");
        ASSERT_TRUE(notes) << name << ": " << notes.error();
        ASSERT_EQ(notes.value().size(), 2u) << name;
        EXPECT_EQ(notes.value()[1].text(0), "X99") << name;
    }
}

TEST(XlsxFixtures, RefusesTheFormatsBeforeAndBesideThePackage) {
    EXPECT_EQ(parseBOM(fixture("legacy_bom.xls")).error(), "unsupported workbook file format");
    EXPECT_EQ(parseBOM(fixture("encrypted_bom.xlsx")).error(), "zip: not a valid zip file");
}

}  // namespace
}  // namespace wirebrief
