/*
 * Compares the schematic document with expected text byte for byte, so a change in indentation,
 * key order, quoting or key form shows up. ExampleBoard starts from part, pin name and net tables
 * and runs them through mergeTables and schematicDocument; other tests fill a Board by hand to
 * reach cases that tables make awkward. The last test writes a large board through
 * writeSchematicDocument, which hands the document out in pieces, and checks that they join
 * correctly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "schematic/merge.h"
#include "schematic/yaml_document.h"
#include "unit/support/table_maps.h"
#include "unit/support/yaml_read_back.h"

namespace wirebrief {
namespace {

using testing::Board;

// Both variants are checked against the same netsPart and c10AndR1, so the tests state just what
// differs between them: the entry of U2.
class ExampleBoard : public ::testing::Test {
protected:
    // The merge result is a temporary that lives until the end of the return expression, long
    // enough for schematicDocument to read it and return a string.
    std::string document(Variant variant) const {
        return schematicDocument(testing::mergeTables(parts, pinNames, nets, variant).Result);
    }

    // U2 has the third argument set: Show writes it with "depop: true" and Hide leaves the
    // component out.
    const PartTable parts = testing::makeParts({
        {"C10", testing::partText("CAP 100nF 50V X7R", "100234")},
        {"R1", testing::partText("RES 10K 1%", "RC-10K")},
        {"U2", testing::partText("MCU: 32-bit, 64 KB flash", "MCU-64K", true)},
    });
    // Pins 4 and 9 share the name GND, so the component shows one "GND: GND" entry for both. C10
    // and R1 have no names here and keep their pin numbers as keys.
    const PinNameTable pinNames = testing::makePinNames({{"U2", {{"4", "GND"}, {"9", "GND"}, {"8", "VCC"}}}});
    const NetTable nets = testing::makeNets({
        {"GND", {"C10-2", "U2-4", "U2-9"}},
        {"VCC", {"C10-1", "R1-1", "U2-8"}},
    });
    // Nets list pin numbers, not names, so U2-4 and U2-9 stay apart. The same text is expected for
    // Hide: a hidden component keeps its places in the nets.
    const std::string netsPart =
        "nets:\n"
        "    GND:\n"
        "        - C10-2\n"
        "        - U2-4\n"
        "        - U2-9\n"
        "    VCC:\n"
        "        - C10-1\n"
        "        - R1-1\n"
        "        - U2-8\n";
    // Texts of digits alone, "100234" and the pin numbers, are quoted so that a reader does not
    // take them for integers. RC-10K needs no quotes.
    const std::string c10AndR1 =
        "    C10:\n"
        "        desc: CAP 100nF 50V X7R\n"
        "        id: \"100234\"\n"
        "        pins:\n"
        "            \"1\": VCC\n"
        "            \"2\": GND\n"
        "    R1:\n"
        "        desc: RES 10K 1%\n"
        "        id: RC-10K\n"
        "        pins:\n"
        "            \"1\": VCC\n";
};

TEST_F(ExampleBoard, ShowVariant) {
    const std::string expected = "components:\n" + c10AndR1 +
                                 "    U2:\n"
                                 "        desc: 'MCU: 32-bit, 64 KB flash'\n"
                                 "        id: MCU-64K\n"
                                 "        depop: true\n"
                                 "        pins:\n"
                                 "            GND: GND\n"
                                 "            VCC: VCC\n" +
                                 netsPart;
    EXPECT_EQ(document(Variant::Show), expected);
}

TEST_F(ExampleBoard, HideVariant) {
    EXPECT_EQ(document(Variant::Hide), "components:\n" + c10AndR1 + netsPart);
}

// An empty collection is written as {}, since a key with nothing after it would read back as null.
TEST(SchematicDocument, EmptyTables) {
    EXPECT_EQ(Board{}.document(), "components: {}\nnets: {}\n");
    Schematic noNets;
    EXPECT_EQ(schematicDocument(noNets), "components: {}\nnets: {}\n");
}

TEST(SchematicDocument, EmptyCollectionsAndFieldOrder) {
    Board board;
    testing::BoardComponent full;
    full.Desc = "d";
    full.ID = "i";
    full.Depop = true;
    full.IntID = "42";
    full.Pins = {{"A1", "N1"}};
    // U1 is given first but J1 comes out first. J1 has no fields set: those lines are left out,
    // while an empty "pins: {}" is still written.
    board.components = {{"U1", full}, {"J1", {}}};
    // Digits in a name compare as a number, so N$2 precedes N$10, and "$" sorts before a digit, so
    // N1 comes last. The repeated U1-A1 must be written twice, as nothing removes duplicates in a
    // net.
    board.nets = {{"N1", {}}, {"N$10", {"U1-A1"}}, {"N$2", {"U1-A1", "U1-A1"}}};
    EXPECT_EQ(board.document(),
              "components:\n"
              "    J1:\n"
              "        pins: {}\n"
              "    U1:\n"
              "        desc: d\n"
              "        id: i\n"
              "        depop: true\n"
              "        internal_id: \"42\"\n"
              "        pins:\n"
              "            A1: N1\n"
              "nets:\n"
              "    N$2:\n"
              "        - U1-A1\n"
              "        - U1-A1\n"
              "    N$10:\n"
              "        - U1-A1\n"
              "    N1: []\n");
}

TEST(SchematicDocument, KeysInKeyOrderWithQuotedPinKeys) {
    Board board;
    testing::BoardComponent c;
    // Given out of order: the pins must come out as 2, 10, A1, ON, Y. ON and Y are booleans to a
    // YAML 1.1 reader, so they are quoted as keys, and Y also as a value.
    c.Pins = {{"10", "X"}, {"2", "Y"}, {"ON", "Z"}, {"A1", "1"}, {"Y", "GND"}};
    board.components = {{"U1", c}, {"R1", {}}, {"C10", {}}, {"C2", {}}};
    EXPECT_EQ(board.document(),
              "components:\n"
              "    C2:\n"
              "        pins: {}\n"
              "    C10:\n"
              "        pins: {}\n"
              "    R1:\n"
              "        pins: {}\n"
              "    U1:\n"
              "        pins:\n"
              "            \"2\": \"Y\"\n"
              "            \"10\": X\n"
              "            A1: \"1\"\n"
              "            \"ON\": Z\n"
              "            \"Y\": GND\n"
              "nets: {}\n");
}

// A pin's value stands in a slot of its own up to 15 bytes (" " + 13 bytes + "\n"), elsewhere
// past that: names on both sides of the limit, and values that need quotes or a block.
TEST(SchematicDocument, PinValuesOfEveryLength) {
    Board board;
    testing::BoardComponent c;
    std::string expected = "components:\n    U1:\n        pins:\n";
    // Lengths 1 to 20 run across the 13-byte limit. The keys grow by one letter each time, and a
    // shorter key sorts before a longer one it begins, so the expected lines can be appended in
    // loop order.
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string key = "P" + std::string(length, 'A');
        // The pins hold views. keep gives the text to the board, so the view stays good after the
        // temporary string is gone.
        const std::string_view net = board.keep(std::string(length, 'X'));
        c.Pins.emplace_back(board.keep(key), net);
        expected += "            " + key + ": " + std::string(net) + "\n";
    }
    // Q1 and Q2 sort after the P keys, so their lines close the list. The block text of Q2 stands
    // four columns right of its key.
    c.Pins.emplace_back("Q1", "yes");
    c.Pins.emplace_back("Q2", "a\nb");
    expected += "            Q1: \"yes\"\n            Q2: |-\n                a\n                b\n";
    board.components = {{"U1", c}};
    EXPECT_EQ(board.document(), expected + "nets: {}\n");
}

TEST(SchematicDocument, LongAndMultiLineKeysTakeTheExplicitForm) {
    const std::string longRef(129, 'R');
    const std::string longNet(130, 'N');
    const std::string emptyNet(131, 'E');
    const std::string longPin(140, 'P');
    const std::string shortNumber(128, '7'), longNumber(129, '7');  // digits alone: quoted, explicit past 128
    // 52 bytes are 17 groups of three and one byte over: 18 groups of 4 characters, 72 in all.
    const std::string binaryNet(52, '\xFF');   // encoding of 72 characters: a block
    const std::string shortBinary = "N\xB5";    // encoding "TrU=", inline
    // 51 of the 52 bytes give 68 slashes; the last byte 0xFF gives "/w==". That makes 69 slashes
    // and "w==".
    const std::string encoded = std::string(69, '/') + "w==";
    Board board;
    testing::BoardComponent withFields;
    withFields.Desc = "d";
    withFields.Pins = {{longPin, "GND"}, {"1", "a\nb"}, {longNumber, "GND"}, {"P\xE2\x80\xA9", "N\xE2\x80\xA8"}};
    testing::BoardComponent pinsOnly;
    pinsOnly.Pins = {{shortNumber, "GND"}};
    // Dropping the first letter leaves 128, the longest length that is still a short key. The view
    // points into longRef, which outlives its use.
    board.components = {{longRef, withFields}, {std::string_view(longRef).substr(1), pinsOnly}};
    // The expected order puts a byte that is not UTF-8 before a letter: the 0xFF name comes ahead
    // of the E name, and "N\xB5" ahead of the long N name.
    board.nets = {{longNet, {"A-1", "B-2"}},
                  {emptyNet, {}},
                  {binaryNet, {"C-3"}},
                  {shortBinary, {"D-4"}},
                  {"L1\nL2", {"E-5"}},
                  {"S\xE2\x80\xA8" "1", {"F-6"}}};
    // After an explicit key the value starts on the ":" line. With three spaces behind it, the
    // first field or item lands in column 8, the column of those below it. The base64 text breaks
    // after 70 characters, so 72 leave "==" for a second line.
    const std::string expected =
        "components:\n"
        "    " + std::string(128, 'R') + ":\n"  // 128 bytes: still short
        "        pins:\n"
        "            \"" + shortNumber + "\": GND\n"
        "    ? " + longRef + "\n"
        "    :   desc: d\n"
        "        pins:\n"
        "            \"1\": |-\n"
        "                a\n"
        "                b\n"
        "            ? \"" + longNumber + "\"\n"
        "            : GND\n"
        "            ? \"P\\P\"\n"  // U+2029, U+2028: double-quoted, a key explicit
        "            : \"N\\L\"\n"
        "            ? " + longPin + "\n"
        "            : GND\n"
        "nets:\n"
        "    ? !!binary |\n"
        "        " + encoded.substr(0, 70) + "\n"
        "        " + encoded.substr(70) + "\n"
        "    :   - C-3\n"
        "    ? " + emptyNet + "\n"
        "    : []\n"
        "    ? |-\n"
        "        L1\n"
        "        L2\n"
        "    :   - E-5\n"
        "    !!binary TrU=:\n"
        "        - D-4\n"
        "    ? " + longNet + "\n"
        "    :   - A-1\n"
        "        - B-2\n"
        "    ? \"S\\L1\"\n"
        "    :   - F-6\n";
    EXPECT_EQ(board.document(), expected);
}

TEST(SchematicDocument, ListItemBlocksIndentTwoFromTheDash) {
    Board board;
    // The third item has 50 + 2 = 52 bytes, so its base64 has 72 characters and breaks into 70 and
    // 2. The last literal is split because "f" is a hex digit and would otherwise join the escape
    // before it.
    board.nets = {{"X", {"a\nb-1", " c\nd-2", std::string(50, '\xFF') + "-3", "e" "\xE2\x80\xA8" "f-4"}}};
    EXPECT_EQ(board.document(),
              "components: {}\n"
              "nets:\n"
              "    X:\n"
              "        - |-\n"
              "          a\n"
              "          b-1\n"
              "        - |2-\n"
              "           c\n"
              "          d-2\n"
              "        - !!binary |\n"
              "          " + std::string(66, '/') + "8tMw\n"
              "          ==\n"
              "        - \"e\\Lf-4\"\n");
}

// A board large enough for several pieces of components and of nets, of uneven sizes (a net
// of every part beside small ones): the pieces join into the document that one piece would be,
// each header once and no entry lost or repeated at a seam.
TEST(SchematicDocument, PiecesJoinWithoutSeams) {
    constexpr int kParts = 30000, kSmallNets = 10000;
    std::vector<std::pair<std::string, testing::PartText>> partList;
    // The list starts with one slot, for GND, which the first loop fills by index while the small
    // nets are added later.
    std::vector<std::pair<std::string, std::vector<std::string>>> netList(1);
    netList[0].first = "GND";
    std::string components = "components:\n", groundNet = "    GND:\n";
    for (int i = 0; i < kParts; ++i) {
        const std::string part = "P" + std::to_string(i);
        partList.emplace_back(part, testing::partText());
        netList[0].second.push_back(part + "-2");
        // Pin 1 of part i is on net i % 10000, so P12345 is on N2345, and pin 2 is on GND. Numbers
        // sort by value, so counting upwards already gives the document order.
        components += "    " + part + ":\n        pins:\n            \"1\": N" + std::to_string(i % kSmallNets) +
                      "\n            \"2\": GND\n";
        groundNet += "        - " + part + "-2\n";
    }
    std::string smallNets;
    for (int k = 0; k < kSmallNets; ++k) {
        const std::string net = "N" + std::to_string(k);
        // The reference holds until the next emplace_back, which may move the elements; it is used
        // within this round alone.
        auto& items = netList.emplace_back(net, std::vector<std::string>()).second;
        smallNets += "    " + net + ":\n";
        // Net k gets the parts k, k + 10000 and k + 20000: N5 holds P5-1, P10005-1 and P20005-1.
        for (int i = k; i < kParts; i += kSmallNets) {
            items.push_back("P" + std::to_string(i) + "-1");
            smallNets += "        - P" + std::to_string(i) + "-1\n";
        }
    }
    const PartTable parts = testing::makeParts(partList);
    const NetTable nets = testing::makeNets(netList);
    const PinNameTable noPinNames;
    // Kept in a variable, because the reference to its Result below must stay valid while the
    // pieces are written.
    const testing::Merged merged = testing::mergeTables(parts, noPinNames, nets, Variant::Show);
    const Schematic& schematic = merged.Result;
    std::string document;
    std::size_t pieces = 0;
    ASSERT_TRUE(writeSchematicDocument(schematic, [&](std::string_view piece) {
        document += piece;
        ++pieces;
        return success();
    }));
    // Guards the test itself: with one piece there would be no seam to check.
    EXPECT_GE(pieces, 4u);
    // Compared by hand: a diff of two documents of megabytes is more than the test can print.
    const std::string expected = components + "nets:\n" + groundNet + smallNets;
    // Both ends are passed, so documents of different lengths are handled: when one begins the
    // other, the position is the length of the shorter.
    const std::size_t at = static_cast<std::size_t>(std::mismatch(document.begin(), document.end(), expected.begin(), expected.end()).first - document.begin());
    // Shows up to 60 bytes before the difference. The check for small positions keeps the unsigned
    // subtraction from wrapping around.
    const std::size_t from = at < 60 ? 0 : at - 60;
    EXPECT_TRUE(document == expected) << "first difference at byte " << at << ":\n" << document.substr(from, 120)
                                      << "\n--- expected:\n" << expected.substr(from, 120);
}

}  // namespace
}  // namespace wirebrief
