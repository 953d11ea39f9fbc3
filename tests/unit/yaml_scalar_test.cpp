#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "schematic/yaml_scalar.h"

namespace wirebrief {
namespace {

// Appends the scalar as the document writes it.
void appendScalar(std::string& out, std::string_view text, ScalarStyle style, unsigned parentColumn, unsigned step) {
    std::string written(scalarRoom(text, parentColumn, step), '\0');
    written.resize(static_cast<std::size_t>(writeScalar(written.data(), text, style, parentColumn, step) - written.data()));
    out += written;
}

// The text as the value of the key "k" at column 0, up to the end of its last line.
std::string valueLines(std::string_view text) {
    std::string out = "k: ";
    const ScalarStyle style = chooseScalarStyle(text);
    appendScalar(out, text, style, 0, 4);
    if (!isBlockStyle(style)) out += '\n';
    return out;
}

struct Case {
    std::string text;
    std::string lines;  // what valueLines gives
};

void expectLines(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) EXPECT_EQ(valueLines(c->text), c->lines) << "text: " << c->text;
}

template <std::size_t N>
void expectLines(const Case (&cases)[N]) {
    expectLines(cases, cases + N);
}

const std::string LS = "\xE2\x80\xA8";  // U+2028
const std::string PS = "\xE2\x80\xA9";  // U+2029

TEST(ScalarStyle, WordsWithAMeaningOfTheirOwnAreDoubleQuoted) {
    const char* words[] = {"",      "~",     "null",  "Null",  "NULL",  "true",  "True",  "TRUE",
                           "false", "False", "FALSE", ".nan",  ".NaN",  ".NAN",  ".inf",  ".Inf",
                           ".INF",  "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF", "y",
                           "Y",     "yes",   "Yes",   "YES",   "n",     "N",     "no",    "No",
                           "NO",    "on",    "On",    "ON",    "off",   "Off",   "OFF",   "<<",    "="};
    for (const char* word : words) {
        EXPECT_EQ(valueLines(word), "k: \"" + std::string(word) + "\"\n");
    }
    // Other spellings mean nothing.
    for (const char* word : {"nULL", "tRUE", "yES", "oN", "NaN", "inf", ".nAn", "~~", "nul", "yes!", "<", "<<<", "=="}) {
        EXPECT_EQ(valueLines(word), "k: " + std::string(word) + "\n");
    }
}

TEST(ScalarStyle, NumbersAndTimestamps) {
    const Case cases[] = {
        // Integers: decimal, hexadecimal, octal, binary; "_" ignored; within 64 bits.
        {"1", "k: \"1\"\n"},
        {"0603", "k: \"0603\"\n"},
        {"0", "k: \"0\"\n"},
        {"0000000000000000000000000000000000000000012", "k: \"0000000000000000000000000000000000000000012\"\n"},
        {"12A", "k: 12A\n"},  // digits first, then the pass over the rest
        {"12:", "k: '12:'\n"},
        {"0805", "k: \"0805\"\n"},
        {"-12", "k: \"-12\"\n"},
        {"+7", "k: \"+7\"\n"},
        {"1_000", "k: \"1_000\"\n"},
        {"0x1F", "k: \"0x1F\"\n"},
        {"0X1f", "k: \"0X1f\"\n"},
        {"0o17", "k: \"0o17\"\n"},
        {"0b101", "k: \"0b101\"\n"},
        {"0b-101", "k: \"0b-101\"\n"},
        {"0o+17", "k: \"0o+17\"\n"},
        {"0xFFFFFFFFFFFFFFFF", "k: \"0xFFFFFFFFFFFFFFFF\"\n"},
        {"-0x8000000000000000", "k: \"-0x8000000000000000\"\n"},
        // Past 64 bits still integers to a YAML 1.1 reader, which has no bound.
        {"0x10000000000000000", "k: \"0x10000000000000000\"\n"},
        {"-0x8000000000000001", "k: \"-0x8000000000000001\"\n"},
        {"+0xFFFFFFFFFFFFFFFF", "k: \"+0xFFFFFFFFFFFFFFFF\"\n"},
        {"0X10000000000000000", "k: 0X10000000000000000\n"},  // upper-case prefixes: 64 bits only
        {"18446744073709551616", "k: \"18446744073709551616\"\n"},  // too big an integer, still a float
        {"0x", "k: 0x\n"},
        {"0b", "k: 0b\n"},
        {"0b2", "k: 0b2\n"},
        {"1_", "k: \"1_\"\n"},
        // Floats.
        {"1e3", "k: \"1e3\"\n"},
        {"1.", "k: \"1.\"\n"},
        {"1.5", "k: \"1.5\"\n"},
        {"-1.5E-3", "k: \"-1.5E-3\"\n"},
        {"+.5", "k: \"+.5\"\n"},
        {"1e308", "k: \"1e308\"\n"},
        {"1.7976931348623157e308", "k: \"1.7976931348623157e308\"\n"},
        {"1e309", "k: \"1e309\"\n"},  // infinity to a YAML 1.2 reader
        {"1.8e308", "k: \"1.8e308\"\n"},
        {"1e3_0", "k: \"1e3_0\"\n"},  // "_" in the exponent: a double once removed...
        {"1e30_9", "k: 1e30_9\n"},    // ...but not when too large, and no reader matches it
        {"0.00001e313", "k: \"0.00001e313\"\n"},  // 1e308
        {"1e-999", "k: \"1e-999\"\n"},            // only too large counts
        {"1e", "k: 1e\n"},
        {"1.2.3", "k: 1.2.3\n"},
        // Fractions that begin with the point: "_" only between digits.
        {".5", "k: \".5\"\n"},
        {".5e-3", "k: \".5e-3\"\n"},
        {".5_5", "k: \".5_5\"\n"},
        {"._5", "k: \"._5\"\n"},       // floats to YAML 1.2 readers and js-yaml
        {".5_", "k: \".5_\"\n"},       // and to YAML 1.1 ones
        {".5e999", "k: \".5e999\"\n"},
        {"._", "k: \"._\"\n"},         // a float that a YAML 1.2 reader fails to build
        {".5e3_3", "k: \".5e3_3\"\n"},
        {".5e99_9", "k: .5e99_9\n"},
        {".", "k: .\n"},
        {".e5", "k: .e5\n"},
        // Sexagesimal.
        {"1:20", "k: \"1:20\"\n"},
        {"12:30:45", "k: \"12:30:45\"\n"},
        {"-1:20.5", "k: \"-1:20.5\"\n"},
        {"1_0:5", "k: \"1_0:5\"\n"},
        {"1:60", "k: 1:60\n"},
        {"1:2:", "k: '1:2:'\n"},
        // Dates and timestamps: valid calendar dates only.
        {"2024-01-15", "k: \"2024-01-15\"\n"},
        {"2024-1-5", "k: \"2024-1-5\"\n"},
        {"2024-02-29", "k: \"2024-02-29\"\n"},
        {"2000-02-29", "k: \"2000-02-29\"\n"},
        // Dates that are none: every reader's regular expression matches, and the reader fails.
        {"1900-02-29", "k: \"1900-02-29\"\n"},
        {"2023-02-29", "k: \"2023-02-29\"\n"},
        {"2024-13-01", "k: \"2024-13-01\"\n"},
        {"2024-04-31", "k: \"2024-04-31\"\n"},
        {"2024-13-1", "k: 2024-13-1\n"},  // one digit: a date to the document only, and invalid
        {"2024-001-01", "k: 2024-001-01\n"},
        {"12024-01-01", "k: 12024-01-01\n"},
        {"2024-01-15T10:20:30Z", "k: \"2024-01-15T10:20:30Z\"\n"},
        {"2024-01-15t1:2:3.25+01:00", "k: \"2024-01-15t1:2:3.25+01:00\"\n"},
        {"2024-01-15T10:20:30,5-05:30", "k: \"2024-01-15T10:20:30,5-05:30\"\n"},
        {"2024-01-15 10:20:30", "k: \"2024-01-15 10:20:30\"\n"},
        {"2024-01-15 10:20:30.125", "k: \"2024-01-15 10:20:30.125\"\n"},
        // Timestamps to a YAML reader: any separator, fraction and zone form, no range check.
        {"2024-01-15T10:20:30", "k: \"2024-01-15T10:20:30\"\n"},
        {"2024-01-15 10:20:30Z", "k: \"2024-01-15 10:20:30Z\"\n"},
        {"2024-01-15   10:20:30Z", "k: \"2024-01-15   10:20:30Z\"\n"},
        {"2024-01-15T10:20:30 Z", "k: \"2024-01-15T10:20:30 Z\"\n"},
        {"2024-01-15T10:20:30.5", "k: \"2024-01-15T10:20:30.5\"\n"},
        {"2024-01-15T10:20:30+01", "k: \"2024-01-15T10:20:30+01\"\n"},
        {"2024-01-15 10:20:30 +01:00", "k: \"2024-01-15 10:20:30 +01:00\"\n"},
        {"2024-01-15T24:00:00Z", "k: \"2024-01-15T24:00:00Z\"\n"},
        {"2024-01-15T10:20:30+1:00", "k: \"2024-01-15T10:20:30+1:00\"\n"},
        {"2024-01-15T10:20:30+01:0", "k: 2024-01-15T10:20:30+01:0\n"},
        {"2024-01-15T1:2:30+1", "k: 2024-01-15T1:2:30+1\n"},  // a reader wants two-digit minutes
        {"2024-01-15T10:20:30ZZ", "k: 2024-01-15T10:20:30ZZ\n"},
        {"2024-01-15 ", "k: '2024-01-15 '\n"},
        // Texts that only look like numbers.
        {"1A", "k: 1A\n"},
        {"1-5V", "k: 1-5V\n"},
        {"3.3V", "k: 3.3V\n"},
        {"N/A", "k: N/A\n"},
        {"+3V3", "k: +3V3\n"},
        {"-12V", "k: -12V\n"},
        {"~RST", "k: ~RST\n"},
        {"+", "k: +\n"},
        {"-_", "k: \"-_\"\n"},  // an integer to a YAML 1.2 reader, which then fails
        {"_1", "k: _1\n"},
        {"0:20", "k: \"0:20\"\n"},
        {"U1-5", "k: U1-5\n"},
    };
    expectLines(cases);
}

TEST(ScalarStyle, CharactersThatRuleOutPlain) {
    const Case cases[] = {
        {" a", "k: ' a'\n"},
        {"a ", "k: 'a '\n"},
        {"---a", "k: '---a'\n"},
        {"...a", "k: '...a'\n"},
        {"#a", "k: '#a'\n"},
        {",a", "k: ',a'\n"},
        {"[a", "k: '[a'\n"},
        {"]a", "k: ']a'\n"},
        {"{a", "k: '{a'\n"},
        {"}a", "k: '}a'\n"},
        {"&a", "k: '&a'\n"},
        {"*a", "k: '*a'\n"},
        {"!a", "k: '!a'\n"},
        {"|a", "k: '|a'\n"},
        {">a", "k: '>a'\n"},
        {"'a'", "k: '''a'''\n"},
        {"%a", "k: '%a'\n"},
        {"@a", "k: '@a'\n"},
        {"\"a", "k: '\"a'\n"},
        {"`a", "k: '`a'\n"},
        {"-", "k: '-'\n"},
        {"?", "k: '?'\n"},
        {"- a", "k: '- a'\n"},
        {"? a", "k: '? a'\n"},
        {"MCU: 32-bit, 64 KB flash", "k: 'MCU: 32-bit, 64 KB flash'\n"},
        {"a:", "k: 'a:'\n"},
        {":", "k: ':'\n"},
        {"a #b", "k: 'a #b'\n"},
        {"it's #1", "k: 'it''s #1'\n"},
        // Stay plain.
        {"A:B", "k: A:B\n"},
        {":A", "k: :A\n"},
        {"?A", "k: ?A\n"},
        {"-A", "k: -A\n"},
        {"A#B", "k: A#B\n"},
        {"A,B", "k: A,B\n"},
        {"A'B", "k: A'B\n"},
        {"a b", "k: a b\n"},
        {"--", "k: --\n"},
        {"a\\b", "k: a\\b\n"},
        {"RES 10K 1%", "k: RES 10K 1%\n"},
        {"\xC2\xB5" "F \xCE\xA9", "k: \xC2\xB5" "F \xCE\xA9\n"},  // µF Ω as they are
        {"\xC2\xA0" "a", "k: \xC2\xA0" "a\n"},                       // U+00A0 is no space
    };
    expectLines(cases);
}

// isPlainJoin answers for a designator and a pin number without joining them: whenever it says
// plain, the joined text must be plain to chooseScalarStyle, and it must say so for the usual items.
TEST(ScalarStyle, PlainJoinsArePlain) {
    const std::string heads[] = {"U1", "R12", "J1-A", "TP_1", "N$3", "Y1", "ON", "1", "+5", "-A", ".A",  "~",
                                 "A:B", "A B", "A#", "a'b", "\xC2\xB5", "", "A\t", "e", "<<", "A\n", "\""};
    const std::string tails[] = {"1", "A12", "", "-", "x:", "a b", "#", "\t", "1:2", "\xFF", "'", "~", "Z"};
    for (const std::string& head : heads) {
        for (const std::string& tail : tails) {
            if (isPlainJoin(head, tail)) {
                EXPECT_EQ(chooseScalarStyle(head + "-" + tail), ScalarStyle::Plain) << head << "-" << tail;
            }
        }
    }
    for (const char* head : {"U1", "R12", "J1-A", "C2", "SW_3", "Q1a"}) {
        for (const char* tail : {"1", "A12", "B-3", "GND"}) EXPECT_TRUE(isPlainJoin(head, tail)) << head << "-" << tail;
    }
}

TEST(ScalarStyle, DoubleQuotedEscapes) {
    const Case cases[] = {
        {"a\tb", "k: \"a\\tb\"\n"},
        {std::string("\0", 1), "k: \"\\0\"\n"},
        {"\x07\x08\x0B\x0C\x1B", "k: \"\\a\\b\\v\\f\\e\"\n"},
        {"a\rb", "k: \"a\\rb\"\n"},
        {"\x01\x1F\x7F", "k: \"\\x01\\x1F\\x7F\"\n"},
        {"a\xC2\x85" "b", "k: \"a\\Nb\"\n"},             // U+0085
        {"\xC2\x80\xC2\x9F", "k: \"\\x80\\x9F\"\n"},     // other C1 controls
        {"\xEF\xBB\xBF" "a", "k: \"\\uFEFFa\"\n"},        // U+FEFF
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "k: \"\\uFFFE\\uFFFF\"\n"},
        {"\xF0\x9F\x98\x80", "k: \"\\U0001F600\"\n"},     // astral characters are not printable
        {"a\tb\"c\\d", "k: \"a\\tb\\\"c\\\\d\"\n"},       // quote and backslash escaped
        {"\xC2\xB5\t", "k: \"\xC2\xB5\\t\"\n"},           // printable non-ASCII as it is
        {"a " + LS + "b", "k: \"a \\Lb\"\n"},             // a space next to U+2028/U+2029
        {"a" + PS + " b", "k: \"a\\P b\"\n"},
        {" 1", "k: ' 1'\n"},                              // no meaning with the space: single
        {"1", "k: \"1\"\n"},
    };
    expectLines(cases);
}

TEST(ScalarStyle, LiteralBlocks) {
    const Case cases[] = {
        {"Line one\nLine two", "k: |-\n    Line one\n    Line two\n"},
        {"a\n", "k: |\n    a\n"},
        {"a\n\n", "k: |+\n    a\n\n"},
        {"a\n\n\n", "k: |+\n    a\n\n\n"},
        {"\n", "k: |4+\n\n"},
        {"\n\n", "k: |4+\n\n\n"},
        {"\na", "k: |4-\n\n    a\n"},
        {" a\nb", "k: |4-\n     a\n    b\n"},
        {"a\n  b", "k: |-\n    a\n      b\n"},
        {"a\n\nb", "k: |-\n    a\n\n    b\n"},
        {"a\tb\nc", "k: |-\n    a\tb\n    c\n"},
        // A TAB first: with the indicator, as no reader has to guess the indentation.
        {"\ta\nb", "k: |4-\n    \ta\n    b\n"},
        {"#x\n- y: z", "k: |-\n    #x\n    - y: z\n"},
        {"1\n2", "k: |-\n    1\n    2\n"},
        // Double-quoted instead: trailing space, space before a break, not printable.
        {"a \nb", "k: \"a \\nb\"\n"},
        {"a\nb ", "k: \"a\\nb \"\n"},
        {"a\r\nb", "k: \"a\\r\\nb\"\n"},
        {"a\n\x01", "k: \"a\\n\\x01\"\n"},
        {"a\n\xF0\x9F\x98\x80", "k: \"a\\n\\U0001F600\"\n"},
    };
    expectLines(cases);
}

// YAML 1.1 and 1.2 readers disagree on U+2028 and U+2029 (line breaks or ordinary characters):
// a text that holds one is double-quoted, whatever style it would take otherwise, and keeps its
// other characters as double quotes write them.
TEST(ScalarStyle, LineAndParagraphSeparators) {
    const Case cases[] = {
        {"a" + LS + "b", "k: \"a\\Lb\"\n"},
        {"a" + LS + LS + "b", "k: \"a\\L\\Lb\"\n"},
        {LS + "a", "k: \"\\La\"\n"},
        {"a" + PS, "k: \"a\\P\"\n"},
        {"a" + LS + "--- b", "k: \"a\\L--- b\"\n"},
        {LS + "-", "k: \"\\L-\"\n"},
        // Would be single-quoted, or double-quoted already.
        {"'a' " + PS + " #b", "k: \"'a' \\P #b\"\n"},
        {"a" + LS + "\tb\"\\", "k: \"a\\L\\tb\\\"\\\\\"\n"},
        {"\xC2\xB5" + LS + "\xC2\x85", "k: \"\xC2\xB5\\L\\N\"\n"},
        // Literal candidates: their line feeds written \n.
        {"a" + LS + "b\nc", "k: \"a\\Lb\\nc\"\n"},
        {LS + "a\nb", "k: \"\\La\\nb\"\n"},
        {"a\n" + LS + " b\n", "k: \"a\\n\\L b\\n\"\n"},
        {"a\nb" + LS + PS, "k: \"a\\nb\\L\\P\"\n"},
        {"a\n\n" + PS, "k: \"a\\n\\n\\P\"\n"},
    };
    expectLines(cases);
}

TEST(ScalarStyle, BinaryForTextsThatAreNotUtf8) {
    const Case cases[] = {
        {"\xB5", "k: !!binary tQ==\n"},
        {"10\xB5" "F", "k: !!binary MTC1Rg==\n"},
        {"\xC3", "k: !!binary ww==\n"},                 // a cut-off sequence
        {"\xED\xA0\x80", "k: !!binary 7aCA\n"},         // a surrogate
        {"\xC0\xAF", "k: !!binary wK8=\n"},             // an overlong form
        // 51 bytes encode to 68 characters: inline. 52 give 72: a block, lines of 70.
        {std::string(51, '\xFF'), "k: !!binary " + std::string(68, '/') + "\n"},
        {std::string(52, '\xFF'), "k: !!binary |\n    " + std::string(69, '/') + "w\n    ==\n"},
        {std::string(105, '\xFF'), "k: !!binary |\n    " + std::string(70, '/') + "\n    " + std::string(70, '/') + "\n"},
    };
    expectLines(cases);
}

TEST(ScalarStyle, BlocksUnderAListItemIndentTwo) {
    std::string out = "- ";
    appendScalar(out, " a\nb", chooseScalarStyle(" a\nb"), 0, 2);
    EXPECT_EQ(out, "- |2-\n   a\n  b\n");
    out = "- ";
    appendScalar(out, std::string(52, '\xFF'), ScalarStyle::BinaryBlock, 0, 2);
    EXPECT_EQ(out, "- !!binary |\n  " + std::string(69, '/') + "w\n  ==\n");
}

TEST(ScalarStyle, ExplicitKeys) {
    struct KeyCase {
        std::string text;
        bool explicitForm;
    };
    const KeyCase cases[] = {
        {"GND", false},
        {std::string(128, 'a'), false},
        {std::string(129, 'a'), true},
        {std::string(127, 'a') + "\xC2\xB5", true},  // 129 bytes, 128 characters
        {"a\nb", true},
        {"a\rb", true},
        {"a\xC2\x85" "b", true},
        {"a" + LS + "b", true},
        {"a" + PS + "b", true},
        {"", false},
        // Binary keys: a block key is always explicit (52 bytes and more, encoding of 72).
        {std::string(51, '\xFF'), false},
        {std::string(52, '\xFF'), true},
        {std::string(90, '\xFF'), true},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(needsExplicitKey(c.text, chooseScalarStyle(c.text)), c.explicitForm) << c.text;
    }
}

}  // namespace
}  // namespace wirebrief
