/*
 * These tests pin down the command line parser and the quoting of text for its messages. Argument
 * lists go through parseOptions, and the tests check either the exact error text or the fields of
 * the resulting Options. The cases cover what counts as a flag, which flags take the next
 * argument, where the operands begin and how the two spellings of one option combine. The last
 * test checks quoteText by itself.
 */
#include <gtest/gtest.h>

#include "driver/options.h"
#include "driver/quote.h"

namespace wirebrief {
namespace {

// The first argument labels a failed check, so args must not be empty.
struct ErrorCase {
    std::vector<std::string> args;
    std::string message;
};

// A message names the flag with one dash however many were typed, so "--x=1" is reported as "-x".
// Bad syntax is echoed whole instead, as in "---x".
TEST(Options, ErrorMessages) {
    const ErrorCase cases[] = {
        {{"-x"}, "flag provided but not defined: -x"},
        {{"--x=1"}, "flag provided but not defined: -x"},
        {{"--mode"}, "flag needs an argument: -mode"},
        {{"-m"}, "flag needs an argument: -m"},
        {{"-s=yes"}, "invalid boolean value \"yes\" for -s: parse error"},
        {{"--simplified="}, "invalid boolean value \"\" for -simplified: parse error"},
        {{"-h=\"a\\\tb"}, "invalid boolean value \"\\\"a\\\\\\tb\" for -h: parse error"},
        {{"---x"}, "bad flag syntax: ---x"},
        {{"-=x"}, "bad flag syntax: -=x"},
        {{"--=x"}, "bad flag syntax: --=x"},
        {{"-s", "-v=maybe", "a"}, "invalid boolean value \"maybe\" for -v: parse error"},
    };
    for (const ErrorCase& c : cases) {
        auto parsed = parseOptions(c.args);
        ASSERT_FALSE(parsed.ok()) << c.args[0];
        EXPECT_EQ(parsed.error(), c.message);
    }
}

TEST(Options, ValuesAndOperands) {
    // "-m" takes the next argument whatever it looks like, so "-s" becomes the mode and hides
    // nothing. "--" ends the options and is dropped, which leaves "-h" as an operand.
    auto parsed = parseOptions({"-m", "-s", "--simplified=False", "-v=0", "--", "-h", "x"});
    ASSERT_TRUE(parsed.ok());
    // This refers into parsed, which is assigned anew below, so don't read it after these checks.
    const Options& o = parsed.value();
    EXPECT_EQ(o.mode, "-s");  // m, since mode is left at "auto"
    EXPECT_FALSE(o.hideDepopulated);
    EXPECT_FALSE(o.version);
    EXPECT_EQ(o.operands, (std::vector<std::string>{"-h", "x"}));

    // The first operand ends the options; "-" is an operand; the last occurrence wins.
    parsed = parseOptions({"--mode=pro", "-mode", "pads", "-s", "false", "-h"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().mode, "pads");
    // A boolean flag takes a value only after "=", so "false" is the first operand here and -s
    // stays on.
    EXPECT_TRUE(parsed.value().hideDepopulated);
    EXPECT_FALSE(parsed.value().help);
    EXPECT_EQ(parsed.value().operands, (std::vector<std::string>{"false", "-h"}));

    parsed = parseOptions({"-", "-s"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().operands, (std::vector<std::string>{"-", "-s"}));

    parsed = parseOptions({"-m", "--", "--help=T", ""});
    ASSERT_TRUE(parsed.ok());
    // Taken as the value of -m, "--" no longer ends the options, so "--help=T" is still read as a
    // flag.
    EXPECT_EQ(parsed.value().mode, "--");
    EXPECT_TRUE(parsed.value().help);
    EXPECT_EQ(parsed.value().operands, (std::vector<std::string>{""}));

    // An empty mode is accepted and kept, while an empty boolean is an error.
    parsed = parseOptions({"--m="});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().mode, "");
}

// The last occurrence wins only within one spelling. Across the two spellings a boolean is on if
// either is on, so "-s --simplified=0" still hides.
TEST(Options, PairsCombine) {
    struct Case {
        std::vector<std::string> args;
        std::string mode;
        bool hide, help, version;
    };
    const Case cases[] = {
        {{}, "auto", false, false, false},
        {{"--mode=pro", "-m", "pads"}, "pro", false, false, false},    // mode wins over m
        {{"--mode=auto", "-m", "pads"}, "pads", false, false, false},  // unless it is "auto"
        {{"-simplified"}, "auto", true, false, false},
        {{"-s", "--simplified=0"}, "auto", true, false, false},
        {{"-h=false", "-help"}, "auto", false, true, false},
        {{"-v"}, "auto", false, false, true},
        {{"--version=1", "-v=0"}, "auto", false, false, true},
    };
    for (const Case& c : cases) {
        auto parsed = parseOptions(c.args);
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.value().mode, c.mode);
        EXPECT_EQ(parsed.value().hideDepopulated, c.hide);
        EXPECT_EQ(parsed.value().help, c.help);
        EXPECT_EQ(parsed.value().version, c.version);
    }
}

TEST(QuoteText, EscapesWhatIsNotPrintable) {
    EXPECT_EQ(quoteText("yes"), "\"yes\"");
    EXPECT_EQ(quoteText("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quoteText("\n\t\x01\x7f"), "\"\\n\\t\\x01\\x7f\"");
    EXPECT_EQ(quoteText("\xB5\xC2\xB5"), "\"\\xb5\xC2\xB5\"");          // invalid byte, then µ as it is
    EXPECT_EQ(quoteText("\xE2\x80\xA8\xC2\xA0"), "\"\\u2028\\u00a0\"");  // line separator, no-break space
}

}  // namespace
}  // namespace wirebrief
