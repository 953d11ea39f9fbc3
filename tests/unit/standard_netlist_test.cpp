#include <gtest/gtest.h>

#include "readers/standard_netlist.h"
#include "unit/support/table_maps.h"

namespace wirebrief {
namespace {

using testing::NetMap;
using testing::PartMap;
using Pins = std::vector<std::string>;

testing::PartText attrs(std::optional<std::string> desc, std::optional<std::string> number, std::optional<bool> depop) {
    return testing::partText(std::move(desc), std::move(number), depop);
}

// The tables of a Standard netlist as maps.
struct Tables {
    PartMap parts;
    NetMap nets;
};

Tables read(std::string_view text) {
    auto netlist = parseStandardNetlist(text);
    EXPECT_TRUE(netlist.ok());
    if (!netlist.ok()) return {};
    return Tables{testing::toMap(netlist->Parts), testing::toMap(netlist->Nets)};
}

TEST(StandardNetlist, ReadsTheExampleBoard) {
    const std::string text =
        "*MISC*\n"
        "PART U1\n{\n\"Description\" Voltage regulator\n\"Part Number\" REG-100\n\"Depop\" FALSE\n}\n"
        "PART R5 {\n\"Description\" Resistor 10k\n\"Depop\" True\n\"Value\" 10k\n}\n"
        "*NET*\n*SIGNAL* GND\nU1.2 R5.2\n*SIGNAL* VCC\nU1.1 R5.1\n";
    const Tables n = read(text);
    PartMap parts{{"U1", attrs("Voltage regulator", "REG-100", false)}, {"R5", attrs("Resistor 10k", std::nullopt, true)}};
    NetMap nets{{"GND", {"U1-2", "R5-2"}}, {"VCC", {"U1-1", "R5-1"}}};
    EXPECT_EQ(n.parts, parts);
    EXPECT_EQ(n.nets, nets);
}

TEST(StandardNetlist, CrLfAndLfGiveTheSameTables) {
    std::string lf =
        "*PADS-PCB*\n*PART*\nU1 LDO@SOT223\n*NET*\n*SIGNAL* GND \nU1.2 R5.2\n"
        "*MISC*\nPART U1 {\n\"Description\"   LDO 3.3V  \n}\n*END*\n";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const Tables a = read(lf), b = read(crlf);
    EXPECT_EQ(a.parts, b.parts);
    EXPECT_EQ(a.nets, b.nets);
    EXPECT_EQ(a.parts.at("U1").Description, "LDO 3.3V");
    EXPECT_EQ(a.nets.at("GND"), (Pins{"U1-2", "R5-2"}));
}

struct PartCase {
    const char* name;
    std::string text;
    PartMap parts;
};

TEST(StandardNetlist, PartBlocks) {
    const PartCase cases[] = {
        {"blocks before *MISC* are ignored, blocks after *NET* are read",
         "PART A1 {\"Description\" x\n}\n*MISC*\n*NET*\nPART B2 {}\n",
         {{"B2", {}}}},
        {"a later block replaces an earlier one whole",
         "*MISC*\nPART U1 {\"Description\" a\n\"Part Number\" P\n}\nPART U1 {\"Depop\" true\n}\n",
         {{"U1", attrs(std::nullopt, std::nullopt, true)}}},
        {"a later line of the same name overwrites",
         "*MISC*\nPART U1 {\"Description\" a\n\"Description\" b\n}\n",
         {{"U1", attrs("b", std::nullopt, std::nullopt)}}},
        {"names are exact",
         "*MISC*\nPART U1 {\"description\" a\n\"DEPOP\" true\n\"Description \" c\n}\n",
         {{"U1", {}}}},
        {"depop values",
         "*MISC*\nPART A {\"Depop\" TRUE\n}\nPART B {\"Depop\" yes\n}\nPART C {\"Depop\" 1\n}\nPART D {\"Depop\"  tRuE \n}\n",
         {{"A", attrs({}, {}, true)}, {"B", attrs({}, {}, false)}, {"C", attrs({}, {}, false)}, {"D", attrs({}, {}, true)}}},
        {"a brace in a value ends the block",
         "*MISC*\nPART U1 {\"Description\" a}b\n\"Part Number\" P\n}\n",
         {{"U1", attrs("a", std::nullopt, std::nullopt)}}},
        {"a designator outside its class skips the block",
         "*MISC*\nPART u1 {\"Description\" a\n}\nPART R.1 {\"Description\" b\n}\nPART J1-A_2 {}\n",
         {{"J1-A_2", {}}}},
        {"PART at the end of a longer word, white space across lines",
         "*MISC*\nSUBPART\n\n  X9\n\n{}\n",
         {{"X9", {}}}},
        // The white space after a name stays on its line: an empty "Description" no longer takes
        // the following "Part Number" line as its value.
        {"a name without a value takes nothing from the next line",
         "*MISC*\nPART U1 {\n\"Description\"\n\"Part Number\" 100-0042\n}\n",
         {{"U1", attrs(std::nullopt, "100-0042", std::nullopt)}}},
        {"a name followed by spaces only gives an empty value",
         "*MISC*\nPART U1 {\n\"Description\"   \r\n\"Part Number\" P\n}\n",
         {{"U1", attrs("", "P", std::nullopt)}}},
        {"unicode white space is trimmed",
         "*MISC*\nPART U1 {\n\"Description\" \xC2\xA0" "CAP\xE3\x80\x80\n}\n",
         {{"U1", attrs("CAP", std::nullopt, std::nullopt)}}},
    };
    for (const PartCase& c : cases) {
        EXPECT_EQ(read(c.text).parts, c.parts) << c.name;
    }
}

struct NetCase {
    const char* name;
    std::string text;
    NetMap nets;
};

TEST(StandardNetlist, SignalLists) {
    const NetCase cases[] = {
        {"headers before *NET* are ignored", "*SIGNAL* A\nU1.1\n*NET*\njunk U9.9\n*SIGNAL* B\nU1.2\n",
         {{"B", {"U1-2"}}}},
        {"the later header of a name wins", "*NET*\n*SIGNAL* A\nU1.1\n*SIGNAL* A\nU2.1\n", {{"A", {"U2-1"}}}},
        {"a header without pins", "*NET*\n*SIGNAL* EMPTY\n*SIGNAL* B\nU1.2\n", {{"EMPTY", {}}, {"B", {"U1-2"}}}},
        {"name on the next line is not searched for pins", "*NET*\n*SIGNAL*\n\n  N1.5 \nU1.1\n", {{"N1.5", {"U1-1"}}}},
        {"tokens need no separators", "*NET*\n*SIGNAL* A\nU1.2,R5.1 u1.2 U1.2.3\n",
         {{"A", {"U1-2", "R5-1", "1-2", "U1-2"}}}},
        {"repeats are kept, wrapped lines continue", "*NET*\n*SIGNAL* A\nU1.1 U1.1\n U2.A3\n",
         {{"A", {"U1-1", "U1-1", "U2-A3"}}}},
        {"designators with - and _", "*NET*\n*SIGNAL* A\nJ1-A.3 TP_3.1\n", {{"A", {"J1-A-3", "TP_3-1"}}}},
        // The pin region ends at the next line that starts with "*": a *MISC* section after the
        // nets adds no phantom pins from values such as 0.1UF.
        {"a section after the nets ends the last region",
         "*NET*\n*SIGNAL* A\nU1.1\n*MISC*\nPART C1 {\n\"Description\" CAP 0.1UF\n}\n*END*\n", {{"A", {"U1-1"}}}},
        {"only a line start counts", "*NET*\n*SIGNAL* A\nU1.1 *X* U1.2\n  *Y* U1.3\n", {{"A", {"U1-1", "U1-2", "U1-3"}}}},
        {"a header that ends the text", "*NET*\n*SIGNAL* A", {{"A", {}}}},
        {"a header followed by blank lines only names the net by its last blank", "*NET*\n*SIGNAL*  \n\n",
         {{"", {}}}},
        {"CR LF header", "*NET*\r\n*SIGNAL* GND  \r\nU1.2\r\n", {{"GND", {"U1-2"}}}},
    };
    for (const NetCase& c : cases) {
        EXPECT_EQ(read(c.text).nets, c.nets) << c.name;
    }
}

TEST(StandardNetlist, BytesThatAreNotUtf8StayInValues) {
    // B5 is the micro sign of a Windows code page: one character that "." and negated classes match.
    std::string text = "*MISC*\nPART C1 {\n\"Description\" CAP 1\xB5" "F 16V\n}\n*NET*\n*SIGNAL* N\xB0" "1 \nC1.1\n";
    const Tables n = read(text);
    EXPECT_EQ(n.parts.at("C1").Description, "CAP 1\xB5" "F 16V");
    EXPECT_EQ(n.nets.at("N\xB0" "1"), (Pins{"C1-1"}));
}

TEST(StandardNetlist, EmptyInputAndNulBytes) {
    const Tables n = read("");
    EXPECT_TRUE(n.parts.empty() && n.nets.empty());
    const std::string nul("*NET*\0*SIGNAL* A\0\nU1.1\0U2.2", 27);
    EXPECT_EQ(read(nul).nets, (NetMap{{std::string("A\0", 2), {"U1-1", "U2-2"}}}));
}

}  // namespace
}  // namespace wirebrief
