#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "readers/xlsx/cell_text.h"
#include "readers/xlsx/number_format.h"
#include "readers/xlsx/number_text.h"
#include "readers/xlsx/string_escapes.h"

namespace wirebrief::xlsx {
namespace {

struct TextCase {
    const char* type;
    const char* value;
    const char* format;     // nullptr: unstyled
    const char* expected;
    const char* inlineString = nullptr;
};

CellFormat makeFormat(const char* code) {
    std::string text = code;
    return CellFormat{text, text == "general" || text == "General", text == "@"};
}

std::string cellText(const TextCase& c, bool date1904 = false) {
    static const SharedStrings strings = [] {
        SharedStrings table;
        MemoryBudget budget;
        for (const char* s : {"zero", "one", " padded ", "", "line\nbreak"}) (void)table.append(s, budget);
        return table;
    }();
    CellFormat format = c.format != nullptr ? makeFormat(c.format) : CellFormat{};
    std::string inlineString = c.inlineString != nullptr ? c.inlineString : "";
    CellInput input{c.type, c.format != nullptr ? &format : nullptr, c.value,
                    c.inlineString != nullptr ? &inlineString : nullptr};
    std::string scratch;
    return std::string(CellTextMaker(strings, date1904).text(input, scratch));
}

TEST(XlsxCellText, SharedStrings) {
    const TextCase cases[] = {
        {"s", "1", nullptr, "one"},
        {"s", " 1\n", nullptr, "one"},          // the index is trimmed
        {"s", "2", nullptr, " padded "},        // the text is not
        {"s", "4", nullptr, "line\nbreak"},
        {"s", "abc", nullptr, "zero"},          // not a whole number: 0
        {"s", "1.5", nullptr, "zero"},
        {"s", "5", nullptr, "5"},               // outside the table: the value's own text
        {"s", "-1", nullptr, "-1"},
        {"s", "99999999999999999999999", nullptr, "99999999999999999999999"},
        {"s", "18446744073709551615", nullptr, "18446744073709551615"},
        {"s", "99999999999999999999999x", nullptr, "zero"},  // too long, then not a number: 0
        {"s", "+1", nullptr, "one"},
        {"s", "-0", nullptr, "zero"},
        {"s", "", nullptr, ""},
        {"s", "", "\"x\"@", ""},                // an empty value stays empty
        {"s", "1", "\"x\"@", "xone"},           // then the text section of the format
        {"s", "1", "General", "one"},
        {"s", "1", "0.00", "one"},              // no text section: unchanged
    };
    for (const TextCase& c : cases) EXPECT_EQ(cellText(c), c.expected) << c.type << " " << c.value;
}

TEST(XlsxCellText, OtherTypes) {
    const TextCase cases[] = {
        {"inlineStr", "", nullptr, "inline", "inline"},
        {"inlineStr", "fallback", nullptr, "fallback"},
        {"inlineStr", "", "@\" mm\"", "10 mm", "10"},
        {"str", "42", "0.00", "42"},            // a formula's text result is never formatted
        {"str", " spaced ", nullptr, " spaced "},
        {"b", "1", nullptr, "TRUE"},
        {"b", "0", "0.00", "FALSE"},
        {"b", "2", nullptr, "2"},
        {"b", "yes", "\"x\"@", "xyes"},
        {"e", "#N/A", nullptr, "#N/A"},
        {"n", "#DIV/0!", "0.00", "#DIV/0!"},
        {"", "", nullptr, ""},
        {"", "1_000", nullptr, "1_000"},         // an underscore makes it no number
        {"", " 12", nullptr, " 12"},
        {"unknown", "7", nullptr, "7"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(cellText(c), c.expected) << c.type << " " << c.value;
}

TEST(XlsxCellText, Numbers) {
    const TextCase cases[] = {
        {"n", "12345", nullptr, "12345"},
        {"", "12345.0", nullptr, "12345"},
        {"n", "0.1", nullptr, "0.1"},
        {"n", "0.30000000000000004", nullptr, "0.3"},
        {"n", "1E+20", nullptr, "1E+20"},
        {"n", "-1.5e-7", nullptr, "-0.00000015"},
        {"n", "1.5e-20", nullptr, "1.5E-20"},
        {"n", "123456789012", nullptr, "123456789012"},
        {"n", "123456789012", "General", "1.23456789E+11"},
        {"n", "3.14159", "0.00", "3.14"},
        {"n", "0", "\"TRUE\";\"TRUE\";\"FALSE\"", "FALSE"},  // zero takes the third section
        {"n", "1", "\"TRUE\";\"TRUE\";\"FALSE\"", "TRUE"},
        {"n", "45322", "yyyy\\-mm\\-dd", "2024-01-31"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(cellText(c), c.expected) << c.value << " " << (c.format ? c.format : "");
}

// Whole numbers take a shorter way under no format, General and "0": each value, the ones
// beside the bounds of that way among them, reads as reading it as a number and formatting that.
TEST(XlsxCellText, WholeNumbersReadAsTheGeneralWay) {
    std::vector<std::string> values = {"0", "1", "9", "10", "99", "100", "12345", "999999999", "1000000000",
                                       "4294967295", "9999999999", "10000000000", "12345678901", "99999999999",
                                       "123456789012345", "007", "00", "01", "-5", "+5", "1.0", "1e3", "0000000001"};
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) values.push_back(std::to_string(random() >> (random() % 64)));
    for (const char* code : {static_cast<const char*>(nullptr), "General", "0"}) {
        for (const std::string& value : values) {
            double number = 0;
            ASSERT_TRUE(parseDecimalNumber(value, number)) << value;
            const std::string general = generalNumberText(number);
            const std::string expected =
                code == nullptr ? general : applyFormatCode(code, CellValue{true, number, general}, false);
            EXPECT_EQ(cellText({"n", value.c_str(), code, ""}), expected) << value << " " << (code ? code : "none");
        }
    }
}

TEST(XlsxCellText, DatesBecomeSerialNumbersInTheWorkbooksDateSystem) {
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"2024-01-31T08:30:00Z", false, "45322.3541666667"},
        {"20240131T083000Z", false, "45322.3541666667"},
        {"20240131T083000", false, "45322.3541666667"},
        {"2024-01-31T12:00:00,5Z", false, "45322.500005787"},
        {"1900-01-01T00:00:00Z", false, "1"},
        {"1900-02-28T00:00:00Z", false, "59"},
        {"1900-03-01T00:00:00Z", false, "61"},   // the 1900 system counts a 29 February
        {"2024-01-31T00:00:00Z", true, "43860"}, // the 1904 system, 1462 days less
        {"1904-01-01T00:00:00Z", true, "0"},
        {"2024-01-31T08:30:00", false, "2024-01-31T08:30:00"},  // no other forms
        {"2024-01-31", false, "2024-01-31"},
        {"2024-02-30T00:00:00Z", false, "2024-02-30T00:00:00Z"},
        {"2024-01-31T24:00:00Z", false, "2024-01-31T24:00:00Z"},
    };
    for (const auto& [value, date1904, expected] : cases) {
        EXPECT_EQ(cellText({"d", value, nullptr, ""}, date1904), expected) << value;
    }
    EXPECT_EQ(cellText({"d", "2024-01-31T08:30:00Z", "yyyy-mm-dd hh:mm", ""}), "2024-01-31 08:30");
    EXPECT_EQ(cellText({"d", "2024-01-31T08:30:00Z", "yyyy-mm-dd", ""}, true), "2024-01-31");
}

TEST(XlsxStringEscapes, DecodesUtf16Escapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"_x0041_", "A"},
        {"a_x000D_b", "a\rb"},
        {"_x00e9_ _x00E9_", "\xC3\xA9 \xC3\xA9"},
        {"_x005F_x0041_", "_x0041_"},      // an escaped underscore ends its escape
        {"__x0041__", "_A_"},
        {"_x0041_x0042_", "Ax0042_"},
        {"_xD83D_", ""},                   // half a surrogate pair is no character
        {"_xD83D__xDE00_", ""},
        {"_x004G_", "_x004G_"},
        {"_x041_", "_x041_"},
        {"_X0041_", "_X0041_"},
        {"no escapes", "no escapes"},
    };
    for (const auto& [in, out] : cases) {
        std::string decoded;
        appendUnescaped(in, decoded);
        EXPECT_EQ(decoded, out) << in;
    }
}

}  // namespace
}  // namespace wirebrief::xlsx
