/*
 * These tests check how pin names and nets are read from the text of a netlist with marked
 * sections. The same text can go to two independent parsers, one for the component section and one
 * for the net section, and their tables are turned into maps for comparison. Tables of cases then
 * fix the rules for markers, lines and single entries, mostly by showing which malformed input is
 * skipped without failing the parse.
 */
#include <gtest/gtest.h>

#include "readers/pro_netlist.h"
#include "unit/support/table_maps.h"

namespace wirebrief {
namespace {

using testing::NetMap;
using testing::PinNameMap;

// A failed parse is reported here and then gives an empty map, so the test goes on without reading
// a value that isn't there.
PinNameMap pinNamesOf(std::string_view text) {
    auto table = parseProPinNames(text);
    EXPECT_TRUE(table.ok());
    return table.ok() ? testing::toMap(table.value()) : PinNameMap{};
}

// A pin appears in the map as component and number joined by "-", so U1(2:GND) becomes "U1-2" and
// the pin name is dropped.
NetMap netsOf(std::string_view text) {
    auto table = parseProNets(text);
    EXPECT_TRUE(table.ok());
    return table.ok() ? testing::toMap(table.value()) : NetMap{};
}

TEST(ProNetlist, ReadsTheExampleInLfAndCrLf) {
    std::string lf =
        "BEGIN_COMPPINS\nU1((1:VIN)(2:GND)(3:VOUT))\nR5((1:1)(2:2))\nEND_COMPPINS\n"
        "BEGIN_NETS\nGND: U1(2:GND), R5(2:2);\nVCC: U1(1:VIN), R5(1:1);\nEND_NETS\n";
    std::string crlf;
    for (char c : lf) {
        // Puts a carriage return before each line feed, so both texts differ only in their line
        // ends and must give equal maps.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const PinNameMap names{{"U1", {{"1", "VIN"}, {"2", "GND"}, {"3", "VOUT"}}}, {"R5", {{"1", "1"}, {"2", "2"}}}};
    const NetMap nets{{"GND", {"U1-2", "R5-2"}}, {"VCC", {"U1-1", "R5-1"}}};
    for (const std::string& text : {lf, crlf}) {
        EXPECT_EQ(pinNamesOf(text), names);
        EXPECT_EQ(netsOf(text), nets);
    }
}

// The text is the whole input, markers included, because the markers themselves are being tested.
struct SectionCase {
    const char* name;
    std::string text;
    NetMap nets;
};

// An end marker counts only at the start of a line and not directly below the begin marker. In
// that case it becomes an ordinary line of the section, which is skipped for lack of a colon, and
// the next end marker closes.
TEST(ProNetlist, SectionRules) {
    // In the "entries" case the empty entry, the lower case pin "x" and "U1(2)" without a colon
    // are skipped. "U2(2:" counts although its parenthesis never closes, and the repeated U1-2 is
    // kept, in order.
    const SectionCase cases[] = {
        {"begin marker with trailing spaces opens nothing", "BEGIN_NETS  \nA: U1(1:X);\nEND_NETS\n", {}},
        {"a later qualifying begin marker is used", "BEGIN_NETS \nA: U1(1:X);\nBEGIN_NETS\nB: U2(1:X);\nEND_NETS\n",
         {{"B", {"U2-1"}}}},
        {"begin marker need not start its line", "# x BEGIN_NETS\nA: U1(1:X);\nEND_NETS\n", {{"A", {"U1-1"}}}},
        {"indented end marker does not close", "BEGIN_NETS\nA: U1(1:X);\n  END_NETS\nB:;\nEND_NETS trailing\n",
         {{"A", {"U1-1"}}, {"B", {}}}},
        {"no end marker, no section", "BEGIN_NETS\nA: U1(1:X);\n  END_NETS\n", {}},
        {"end marker on the very next line does not close",
         "BEGIN_NETS\nEND_NETS\nA: U1(1:X);\nEND_NETS\n", {{"A", {"U1-1"}}}},
        {"end marker on the very next line and no other: no section", "BEGIN_NETS\nEND_NETS\n", {}},
        {"only the first section counts", "BEGIN_NETS\nA:;\nEND_NETS\nBEGIN_NETS\nB:;\nEND_NETS\n", {{"A", {}}}},
        {"comment lines", "BEGIN_NETS\n###### A: U1(1:X);\n#####B: U1(2:X);\nEND_NETS\n", {{"#####B", {"U1-2"}}}},
        {"net name keeps white space before the colon", "BEGIN_NETS\n  GND : U1(2:GND);  \nEND_NETS\n",
         {{"GND ", {"U1-2"}}}},
        {"a line without its final semicolon is skipped", "BEGIN_NETS\nA: U1(1:X)\nN2:;\nEND_NETS\n", {{"N2", {}}}},
        {"entries", "BEGIN_NETS\nN3: U1(2:GND), , R5(x:2), U1(2), U2(2:, U1(2:GND);\nEND_NETS\n",
         {{"N3", {"U1-2", "U2-2", "U1-2"}}}},
        {"the later line of a net wins", "BEGIN_NETS\nA: U1(1:X);\nA: U2(1:X);\nEND_NETS\n", {{"A", {"U2-1"}}}},
        {"entry patterns anchor at the start", "BEGIN_NETS\nA: xU1(1:X), U1 (2:X), U1(3:X)junk;\nEND_NETS\n",
         {{"A", {"U1-3"}}}},
    };
    for (const SectionCase& c : cases) EXPECT_EQ(netsOf(c.text), c.nets) << c.name;
}

// Here lines holds only the component lines, and the test adds the markers around them.
struct PinCase {
    const char* name;
    std::string lines;
    PinNameMap names;
};

TEST(ProNetlist, ComponentLines) {
    // In the first case the first "(" and the last ")" are taken as the outer pair. That leaves
    // "1:VCC)(2:GND)(3:OUT", in which only "(2:GND)" is a complete group. A repeated component
    // replaces its whole map, so U2 keeps pin 2 and loses pin 1.
    const PinCase cases[] = {
        {"groups written without the outer parentheses give only the middle one", "U1(1:VCC)(2:GND)(3:OUT)",
         {{"U1", {{"2", "GND"}}}}},
        {"names are not trimmed, further colons stay", "U1((1: VCC)(A1:CLK:IN)(5))",
         {{"U1", {{"1", " VCC"}, {"A1", "CLK:IN"}}}}},
        {"comma separated groups and extra fields", "R58((1:1:::),(2:2:::))", {{"R58", {{"1", "1:::"}, {"2", "2:::"}}}}},
        {"lower case or a space before the parenthesis skips the line", "u1((1:A))\nU2 ((1:A))", {}},
        {"a line without usable groups gives an empty map", "U3(())\nU4((7))", {{"U3", {}}, {"U4", {}}}},
        {"the later group of a pin number wins, the later line replaces", "U1((1:A)(1:B))\nU2((1:X))\nU2((2:Y))",
         {{"U1", {{"1", "B"}}}, {"U2", {{"2", "Y"}}}}},
        {"empty name is kept", "U1((1:))", {{"U1", {{"1", ""}}}}},
    };
    for (const PinCase& c : cases) {
        std::string text = "BEGIN_COMPPINS\n" + c.lines + "\nEND_COMPPINS\n";
        EXPECT_EQ(pinNamesOf(text), c.names) << c.name;
    }
}

TEST(ProNetlist, BytesThatAreNotUtf8StayInNamesAndNets) {
    std::string text =
        "BEGIN_COMPPINS\nU1((1:V\xB5IN))\nEND_COMPPINS\nBEGIN_NETS\nN\xB0" "1: U1(1:V\xB5IN);\nEND_NETS\n";
    EXPECT_EQ(pinNamesOf(text), (PinNameMap{{"U1", {{"1", "V\xB5IN"}}}}));
    // The literal is split because "1" would otherwise be read as a further digit of the hex
    // escape.
    EXPECT_EQ(netsOf(text), (NetMap{{"N\xB0" "1", {"U1-1"}}}));
}

// A missing section is no error: the parse succeeds with an empty table, even for empty text or
// another format.
TEST(ProNetlist, MissingSections) {
    EXPECT_TRUE(pinNamesOf("").empty());
    EXPECT_TRUE(netsOf("*NET*\n*SIGNAL* A\nU1.1\n").empty());
}

}  // namespace
}  // namespace wirebrief
