#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/number_format.h"
#include "readers/xlsx/number_text.h"

namespace wirebrief::xlsx {
namespace {

CellValue number(double v) { return CellValue{true, v, generalNumberText(v)}; }
CellValue text(std::string s) { return CellValue{false, 0, std::move(s)}; }

std::string format(std::string_view code, double v, bool date1904 = false) {
    return applyFormatCode(code, number(v), date1904);
}

struct Case {
    const char* code;
    double value;
    const char* shown;
};

void expectAll(std::initializer_list<Case> cases, bool date1904 = false) {
    for (const Case& c : cases)
        EXPECT_EQ(format(c.code, c.value, date1904), c.shown) << "code " << c.code << ", value " << c.value;
}

TEST(NumberFormatParse, DecimalNumbers) {
    struct Accepted {
        const char* in;
        double value;
    };
    for (const Accepted& a : std::initializer_list<Accepted>{
             {"12345", 12345}, {"-1.5", -1.5}, {"+2", 2}, {"1E+20", 1e20}, {"1.5e-7", 1.5e-7},
             {".5", 0.5}, {"5.", 5}, {"007", 7}, {"1e-400", 0}}) {
        double v = -99;
        EXPECT_TRUE(parseDecimalNumber(a.in, v)) << a.in;
        EXPECT_EQ(v, a.value) << a.in;
    }
    for (const char* bad : {"", "-", ".", "1_000", "1,5", " 1", "1 ", "0x10", "1e", "1e+", "inf", "NaN",
                            "#N/A", "1.2.3", "--1", "1e400", "TRUE"}) {
        double v = -99;
        EXPECT_FALSE(parseDecimalNumber(bad, v)) << bad;
        EXPECT_EQ(v, -99) << bad;
    }
}

TEST(NumberFormatGeneralText, ShortestDigitsThenFifteen) {
    struct Row {
        const char* in;
        const char* out;
    };
    for (const Row& r : std::initializer_list<Row>{
             {"12345", "12345"},
             {"0.1", "0.1"},
             {"0.30000000000000004", "0.3"},
             {"1E+20", "1E+20"},
             {"123456789012", "123456789012"},
             {"-0", "0"},
             {"1e-7", "0.0000001"},                        // 8 characters: stays positional
             {"0.000000012345678901234", "1.2345678901234E-08"},
             {"123456789012345", "123456789012345"},       // 15 characters
             {"1234567890123456", "1.23456789012346E+15"},
             {"-123456789012345", "-123456789012345"},     // exponent below 15: positional
             {"0.00001234567891", "0.00001234567891"},     // 15 characters
             {"-0.00001234567891", "-1.234567891E-05"},    // the minus sign counts
             {"0.12345678901234567", "0.123456789012346"},
             {"99999999999999999", "1E+17"},
             {"0.00012345678901234567", "0.000123456789012346"},
             {"2.5E-05", "0.000025"},
         }) {
        double v = 0;
        ASSERT_TRUE(parseDecimalNumber(r.in, v)) << r.in;
        EXPECT_EQ(generalNumberText(v), r.out) << r.in;
    }
}

TEST(NumberFormatGeneral, ElevenCharacterRule) {
    expectAll({
        {"General", 12345, "12345"},
        {"General", 123456789012, "1.23456789E+11"},
        {"GENERAL", 123456789012, "1.23456789E+11"},
        {"general", 12345678901, "12345678901"},       // 11 characters
        {"General", -1234567890, "-1234567890"},
        {"General", -12345678901, "-1.23456789E+10"},
        {"General", 3.14159265358979, "3.141592654"},
        {"General", 0.30000000000000004, "0.3"},
        {"General", 0.000012345678, "1.2345678E-05"},
        {"General", 9999999999.5, "9999999999.5"},      // 11 digits: no change
        {"General", 99999999999.5, "1E+11"},
        {"General", 1e20, "1E+20"},
        {"General", 0, "0"},
        {"", 123456789012, "1.23456789E+11"},          // an empty code formats like General
    });
    EXPECT_EQ(applyFormatCode("General", text("  abc "), false), "  abc ");
}

TEST(NumberFormatBuiltin, Table) {
    EXPECT_EQ(builtinFormatCode(0), "general");
    EXPECT_EQ(builtinFormatCode(4), "#,##0.00");
    EXPECT_EQ(builtinFormatCode(13), R"(# ??/??)");
    EXPECT_EQ(builtinFormatCode(22), "m/d/yy hh:mm");
    EXPECT_EQ(builtinFormatCode(44), R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))");
    EXPECT_EQ(builtinFormatCode(49), "@");
    for (int id : {-1, 5, 8, 23, 26, 27, 36, 50, 62, 67, 81, 82, 164})
        EXPECT_FALSE(builtinFormatCode(id).has_value()) << id;

    struct Row {
        int id;
        double value;
        const char* shown;
    };
    for (const Row& r : std::initializer_list<Row>{
             {0, 123456789012, "1.23456789E+11"}, {1, 2.5, "3"}, {2, 2.675, "2.68"},
             {3, 1234567.8, "1,234,568"}, {9, 0.125, "13%"}, {10, 0.00123, "0.12%"},
             {11, 12345, "1.23E+04"}, {12, 2.5, "2 1/2"}, {13, 3.14159, "3 14/99"},
             {14, 45000, "03-15-23"}, {15, 45000, "15-Mar-23"}, {16, 45000, "15-Mar"},
             {17, 45000, "Mar-23"}, {18, 0.75, "6:00 PM"}, {19, 0.5, "12:00:00 PM"},
             {20, 0.3, "07:12"}, {21, 1.25, "06:00:00"}, {22, 45000.5, "3/15/23 12:00"},
             {37, -1234, "(1,234)"}, {38, 1234, "1,234 "}, {39, -0.5, "(0.50)"},
             {41, 0, " - "}, {42, -1234, " $(1,234)"}, {43, 0, " -   "}, {44, 1234.5, " $1,234.50 "},
             {45, 0.0125, "18:00"}, {46, 1.5, "36:00:00"}, {47, 0.00123, "01:46.3"},
             {48, 12345, "12.3E+3"}, {49, 12, "12"}}) {
        EXPECT_EQ(format(*builtinFormatCode(r.id), r.value), r.shown) << "id " << r.id;
    }
}

TEST(NumberFormatSections, ChoiceBySign) {
    expectAll({
        {"0;(0)", 5, "5"},
        {"0;(0)", -5, "(5)"},            // the second section carries its own sign
        {"0;(0)", 0, "0"},
        {"0", -5, "-5"},                 // one section: the minus sign is added
        {"0;-0;\"zero\"", 0, "zero"},    // zero takes the third section
        {"0;-0;\"zero\"", -0.0, "zero"},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", 0, "FALSE"},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", 1, "TRUE"},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", -1, "TRUE"},
        {"0;-0;;@", 0, ""},              // an empty section shows nothing
        {"0;;", -5, ""},
        {"0;@", -5, "-5"},               // a text section is never a number's
        {"0;-0;@", 0, "0"},
        {"@;0", 5, "5"},                 // no section for positives: unchanged
        {"@", 12.5, "12.5"},
        {"0;0;0;0;0", 123456789012, "123456789012"},  // five sections: unchanged
        {"\"x\"", -5, "-x"},
        {"\"x\"", 0, "x"},
        {"0.00", -0.001, "0.00"},        // shows as zero: no sign
        {"0.00;(0.00)", -0.001, "(0.00)"},
    });
}

TEST(NumberFormatSections, TextValues) {
    struct Row {
        const char* code;
        const char* in;
        const char* shown;
    };
    for (const Row& r : std::initializer_list<Row>{
             {"@", "abc", "abc"},
             {"\"Part: \"@", "R1", "Part: R1"},
             {"0;0;0;\"n/a\"", "abc", "n/a"},          // the fourth section needs no @
             {"0;0;0", "abc", "abc"},                   // no text section: unchanged
             {"0.00", "#N/A", "#N/A"},
             {";;;", "abc", ""},
             {"0;@\" pcs\"", "10", "10 pcs"},
             {R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))", "abc", " abc "},
             {"0;0;0;0;@", "abc", "abc"},
             {"@@", "ab", "abab"},
         }) {
        EXPECT_EQ(applyFormatCode(r.code, text(r.in), false), r.shown) << r.code;
    }
}

TEST(NumberFormatNumbers, PlaceholdersAndRounding) {
    expectAll({
        {"0.00", 2.675, "2.68"},         // 2.675 is 2.67499999... in binary
        {"0.00", 1.005, "1.01"},
        {"0.000", 1.0005, "1.001"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"0.0", 0.05, "0.1"},
        {"0.00", 0.994999, "0.99"},
        {"0.00", 9.995, "10.00"},
        {"0", 123456789012345678.0, "123456789012346000"},  // 15 significant digits
        {"0.00000000000000000", 0.30000000000000004, "0.30000000000000000"},
        {"0.00", 1e-300, "0.00"},
        {"0000", 12, "0012"},
        {"000-00-0000", 123456789, "123-45-6789"},
        {"#", 0, ""},
        {"#.00", 0.5, ".50"},
        {".00", 12.5, "12.50"},          // integer digits show even without a placeholder
        {"0.#", 1, "1."},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"#.##", 0, "."},
        {"?.??", 1.5, "1.5 "},
        {"??0", 5, "  5"},
        {"0.0?", 2, "2.0 "},
    });
}

TEST(NumberFormatNumbers, SeparatorsScalingPercent) {
    expectAll({
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 0, "0"},
        {"#,##0", 999, "999"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,###", 0, ""},
        {"0,000", 5, "0,005"},
        {"#,##0", 12345678901234567890.0, "12,345,678,901,234,600,000"},
        {"0,", 1234567, "1235"},
        {"0.0,,", 1234567, "1.2"},
        {"#,##0,,", 1234567890, "1,235"},
        {"#,##0,\"K\"", 1500, "2K"},
        {"0%", 0.125, "13%"},
        {"0.00%", 0.00123, "0.12%"},
        {"0.0%%", 0.5, "5000.0%%"},
        {"0.00%", 0.0123456, "1.23%"},
        {"\\,0", 5, ",5"},
        {"0 , 0", 5, "0 , 5"},           // a comma between spaces is text
    });
}

TEST(NumberFormatNumbers, Scientific) {
    expectAll({
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", 9.999, "1.00E+01"},
        {"0.00E+00", -0.0001, "-1.00E-04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.00E-00", 0.000123, "1.23E-04"},
        {"0.0E+0", 1e-300, "1.0E-300"},
        {"0.00e+00", 12345, "1.23e+04"},
        {"##0.0E+0", 12345, "12.3E+3"},
        {"##0.0E+0", 123456, "123.5E+3"},
        {"##0.0E+0", 0.001, "1.0E-3"},
        {"##0.0E+0", 999.96, "1.0E+3"},
        {"##0.00E+00", 123456789, "123.46E+06"},
        {"00.00E+00", 12345, "01.23E+04"},   // exponent a multiple of the integer places
        {"000.0E+0", 1234, "001.2E+3"},
        {"0E+0", 2.5e10, "3E+10"},
        {"0.00\\E+0", 5, "5.00E+0"},     // an escaped E is text
    });
}

TEST(NumberFormatNumbers, Fractions) {
    expectAll({
        {"# ?/?", 0.5, " 1/2"},
        {"# ?/?", 2.5, "2 1/2"},
        {"# ?/?", -2.75, "-2 3/4"},
        {"# ?/?", 3, "3    "},           // no fraction: its room stays blank
        {"# ?/?", 0, "0    "},
        {"# ?/?", 0.99, "1    "},
        {"# ?/?", 0.333, " 1/3"},
        {R"(# ??/??)", 3.14159, "3 14/99"},
        {R"(# ??/??)", 0.5, "  1/2 "},
        {R"(# ???/???)", 3.14159265358979, "3  16/113"},
        {"?/?", 1.5, "3/2"},
        {"?/?", 0, "0/1"},
        {"?/?", 3, "3/1"},
        {R"(??/??)", 0.75, " 3/4 "},
        {"# ?/8", 0.3, " 2/8"},          // a fixed denominator is not reduced
        {R"(# ??/16)", 1.0625, "1  1/16"},
        {"?/100", 0.123, "12/100"},
        {"0 ?/?", 0.5, "0 1/2"},
        {"# #/#", 0.5, " 1/2"},
        {"# ?/?", 1e20, "100000000000000000000    "},
    });
}

TEST(NumberFormatLiterals, QuotesEscapesSpacingFill) {
    expectAll({
        {"0\" pcs\"", 5, "5 pcs"},
        {"\"#0.;@\"0", 5, "#0.;@5"},     // quoted text holds no codes, not even ";"
        {"\\#0\\%", 5, "#5%"},
        {"0 pcs", 5, "5 pcs"},           // letters without meaning in a number are text
        {"0 each", 5, "5 each"},
        {"0 \"mm\"", 5, "5 mm"},
        {"0_)", 5, "5 "},                // "_x": one space
        {"*-0", 5, "5"},                 // "*x": nothing
        {"0*", 5, "5"},
        {"0\\", 5, "5\\"},             // a backslash at the end shows itself
        {"$0.00", 3.5, "$3.50"},
        {"$0.00", -3.5, "-$3.50"},       // the sign leads the text
        {"(0)", -5, "-(5)"},
        {"[Red]0.0", 1.25, "1.3"},
        {"[Color10]0;[Blue]-0", -2, "-2"},
        {"[$\xE2\x82\xAC-407]#,##0.00", 1234.5, "\xE2\x82\xAC" "1,234.50"},
        {"[$-409]0.0", 2, "2.0"},
        {"[$USD] 0", 7, "USD 7"},
        {"0 \\\xC2\xB5" "F", 4.7, "5 \xC2\xB5" "F"},  // an escaped multi-byte character
        {"0\"unterminated", 1, "1\"unterminated"},
        {"[0", 1, "[1"},
        {"0;\\;", -1, ";"},
        {"General\" V\"", 3.3, "3.3 V"},
        {"General\" V\"", -3.3, "-3.3 V"},
        {"\"~\"General", 123456789012, "~1.23456789E+11"},
    });
}

TEST(NumberFormatConditions, SectionsTriedInOrder) {
    expectAll({
        {"[>9999999](000)000-0000;000-0000", 7045556325, "(704)555-6325"},
        {"[>9999999](000)000-0000;000-0000", 8896523, "889-6523"},
        {"[<=2]\"Low\" 0;[>=4]\"High\" 0;\"Avg\" 0", 1, "Low 1"},
        {"[<=2]\"Low\" 0;[>=4]\"High\" 0;\"Avg\" 0", 3, "Avg 3"},
        {"[<=2]\"Low\" 0;[>=4]\"High\" 0;\"Avg\" 0", 4, "High 4"},
        {"[<=2]\"Low\" 0;[>=4]\"High\" 0;\"Avg\" 0", -3, "-Low 3"},
        {"[Red][<=100]0;[Blue][>100]0.0", 150, "150.0"},
        {"[<1].00\"c\";$0.00", 0.35, ".35c"},
        {"[<1].00\"c\";$0.00", 3, "$3.00"},
        {"[<0]\"neg \"0;\"pos \"0", -3, "neg 3"},  // [<0] is written for negatives: no sign
        {"[<-5]\"a\"0;\"b\"0", -7, "-a7"},       // only the first section adds the sign
        {"[<-5]\"a\"0;\"b\"0", -3, "b3"},
        {"[>=4]\"hi\"0;[<=-2]\"lo\"0;\"mid\"0", -1, "mid1"},
        {"[>=100]0;0", -5, "5"},
        {"[=0]\"none\";0", 0, "none"},
        {"[=0]\"none\";0", 2, "2"},
        {"[<>1]0;\"one\"", 1, "one"},
        {"[>10]0;[>20]0.0", 5, "5"},                // no section meets the value: unchanged
        {"[>=1.5]\"big\";0", 2, "big"},
        {"[>=1.5]\"big\";0", 1, "1"},
    });
}

TEST(NumberFormatDates, Dates1900) {
    expectAll({
        {"yyyy-mm-dd", 1, "1900-01-01"},
        {"yyyy-mm-dd", 59, "1900-02-28"},
        {"yyyy-mm-dd", 60, "1900-02-29"},          // the day the 1900 system counts
        {"yyyy-mm-dd", 61, "1900-03-01"},
        {"yyyy-mm-dd", 0, "1900-01-00"},
        {"yyyy-mm-dd", 45000, "2023-03-15"},
        {"yyyy-mm-dd", 2958465, "9999-12-31"},
        {"dddd", 1, "Sunday"},
        {"dddd", 60, "Wednesday"},
        {"dddd", 61, "Thursday"},
        {"ddd d mmm yy", 45000, "Wed 15 Mar 23"},
        {"mmmm mmmmm m mm", 45000, "March M 3 03"},
        {"d/m/yyyy", 36526, "1/1/2000"},
        {"y yyy e", 45000, "23 2023 2023"},
        {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", 45000, "2023\xE5\xB9\xB4" "3\xE6\x9C\x88" "15\xE6\x97\xA5"},
        {"[$-409]mmmm d, yyyy", 45000, "March 15, 2023"},
        {"dd.mm.yyyy", 45000.75, "15.03.2023"},
        {"DD-MMM-YYYY", 45000, "15-Mar-2023"},
    });
}

TEST(NumberFormatDates, Dates1904) {
    expectAll(
        {
            {"yyyy-mm-dd", 0, "1904-01-01"},
            {"yyyy-mm-dd dddd", 0, "1904-01-01 Friday"},
            {"yyyy-mm-dd", 43538, "2023-03-15"},     // 1462 days fewer than in the 1900 system
            {"yyyy-mm-dd", 2957003, "9999-12-31"},
            {"yyyy-mm-dd", 2957004, "########"},
        },
        true);
    EXPECT_EQ(format("yyyy-mm-dd", 45000, false), "2023-03-15");
    EXPECT_EQ(format("yyyy-mm-dd", 45000, true), "2027-03-16");
}

TEST(NumberFormatDates, Times) {
    expectAll({
        {"h:mm", 0.75, "18:00"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"h AM/PM", 0, "12 AM"},
        {"h AM/PM", 0.5, "12 PM"},
        {"hh am/pm", 0.25, "06 am"},            // the marker keeps the case written
        {"h A/P", 0.6, "2 P"},
        {"h a/p", 0.6, "2 p"},
        {"hh:mm:ss", 0.0001, "00:00:09"},          // 8.64 seconds round to 9
        {"h:mm", 0.41736, "10:01"},                // 10:00:59.904 rounds to 10:01:00
        {"m/d/yy hh:mm", 45000.999999, "3/16/23 00:00"},
        {"mm:ss", 0.0125, "18:00"},                // m before s is a minute
        {"h:m:s", 0.0423, "1:0:55"},
        {"mm-dd hh:mm", 45000.5, "03-15 12:00"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[h]:mm", 2.75, "66:00"},
        {"[hh]", 0.1, "02"},
        {"[mm]:ss", 0.1, "144:00"},
        {"[s]", 0.01, "864"},
        {"[h]:mm;-[h]:mm", -0.5, "-12:00"},        // a second section takes the magnitude
        {"mm:ss.0", 0.00123, "01:46.3"},
        {"hh:mm:ss.000", 0.5000001, "12:00:00.009"},
        {"ss.00", 0.5 / 86400, "00.50"},
        {"ss.0000", 0.1234 / 86400, "00.123"},     // three digits at most
        {"s.0 \"s\"", 59.96 / 86400, "0.0 s"},     // rounds up into the next minute
        {"h:mm:ss", 1.25, "6:00:00"},
        {"yyyy-mm-dd hh:mm", 2958465.99999, "9999-12-31 23:59"},
        {"yyyy-mm-dd hh:mm", 45000.99999999, "2023-03-16 00:00"},
        {"yyyy-mm-dd", 45000.99999999, "2023-03-15"},  // a date alone is not rounded
    });
}

TEST(NumberFormatDates, OutOfRange) {
    expectAll({
        {"yyyy-mm-dd", -1, "########"},
        {"h:mm", -0.5, "########"},
        {"[h]:mm", -0.5, "########"},
        {"yyyy-mm-dd", 2958466, "########"},
        {"h:mm", 3e6, "########"},
        {"yyyy-mm-dd hh:mm:ss", 2958465.999999999, "########"},  // rounds past the last day
        {"0;yyyy", -45000, "2023"},
    });
}

TEST(NumberFormatDates, DateLettersOnlyInDateSections) {
    // A section with digit placeholders is a number: its date letters are text.
    expectAll({
        {"0.0 \"h\"", 2, "2.0 h"},
        {"0 h", 2, "2 h"},
        {"0 AM/PM", 2, "2 AM/PM"},
        {"yyyy 0", 45000, "yyyy 45000"},
    });
}

TEST(NumberFormatCache, ManyCodesGiveStableResults) {
    // More distinct codes than the cache keeps, then the first ones again.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            const std::string code = "0\"" + std::to_string(i) + "\"";
            ASSERT_EQ(format(code, 7), "7" + std::to_string(i));
        }
    EXPECT_EQ(format("0.00", 1), "1.00");
    EXPECT_EQ(applyFormatCode("0.00;@", text("x"), false), "x");
    EXPECT_EQ(format("0.00", 2), "2.00");
}

std::vector<std::vector<std::string>> readTable(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// A grid of codes and values as a spreadsheet application shows them (data/number_format,
// made by regenerate.sh); differences.tsv holds the cases where this reader deliberately shows
// something else, with the reason.
TEST(NumberFormatReference, AgreesWithSpreadsheetApplication) {
    const std::string dir = std::string(WIREBRIEF_TEST_DATA) + "/number_format/";
    const auto reference = readTable(dir + "libreoffice.tsv");
    ASSERT_GT(reference.size(), 800u);
    std::map<std::string, std::string> differences;
    for (const auto& row : readTable(dir + "differences.tsv")) {
        ASSERT_EQ(row.size(), 4u);
        differences[row[0] + '\t' + row[1]] = row[2];
    }
    size_t used = 0;
    for (const auto& row : reference) {
        ASSERT_EQ(row.size(), 3u);
        const std::string& code = row[0];
        const std::string& value = row[1];
        CellValue cell;
        double v = 0;
        if (value.size() >= 2 && value.front() == '\'') cell = text(value.substr(1, value.size() - 2));
        else if (parseDecimalNumber(value, v)) cell = number(v);
        else FAIL() << value;
        std::string expected = row[2];
        if (auto it = differences.find(code + '\t' + value); it != differences.end()) {
            expected = it->second;
            ++used;
        }
        EXPECT_EQ(applyFormatCode(code, cell, false), expected) << "code " << code << ", value " << value;
    }
    EXPECT_EQ(used, differences.size()) << "differences.tsv lists cases that the grid no longer has";
}

}  // namespace
}  // namespace wirebrief::xlsx
