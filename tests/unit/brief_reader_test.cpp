// The brief reader: documents written by the document writer, and other presentations of the
// same content, read back to the texts they were written from; documents that are not briefs
// give one error naming the line, the path of keys and what was expected.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "readers/brief_reader.h"
#include "unit/support/yaml_read_back.h"

namespace wirebrief {
namespace {

using testing::Board;
using testing::FlatDocument;

// The name "doc.yaml" is what error messages start with, so the expected errors below depend on
// it.
Result<Brief> read(const std::string& yaml) { return readBrief("doc.yaml", FileContent(yaml)); }

// Resolves the references of a brief into owned strings, so that it can be compared with a
// document that was never parsed. Components, pins and nets are looked up by name and lose their
// order; the pins of a net keep theirs.
FlatDocument flatten(const Brief& brief) {
    FlatDocument doc;
    for (const BriefComponent& c : brief.Components) {
        testing::FlatComponent& f = doc.components[std::string(brief.text(c.Designator))];
        f.desc = brief.text(c.Desc);
        f.id = brief.text(c.ID);
        f.intId = brief.text(c.IntID);
        f.depop = c.Depop;
        for (const BriefPin& pin : brief.pinsOf(c)) f.pins[std::string(brief.text(pin.Key))] = brief.text(pin.Net);
    }
    for (const BriefNet& net : brief.Nets) {
        // The entry is created before the loop, so a net without pins still appears, with an empty
        // list.
        std::vector<std::string>& items = doc.nets[std::string(brief.text(net.Name))];
        for (const TextRef pin : brief.pinsOf(net)) items.emplace_back(brief.text(pin));
    }
    return doc;
}

// The UTF-8 bytes of U+2028 and, on the next line, U+2029. YAML 1.1 treats both as line breaks, so
// a writer cannot put them into a plain text as they are.
const std::string LS = "\xE2\x80\xA8";
const std::string PS = "\xE2\x80\xA9";

// Texts that take every style of the writer: plain, single- and double-quoted (every escape),
// literal blocks with each chomping and indentation indicator, binary inline and as a block,
// and keys long or multi-line enough for the explicit form.
std::vector<std::string> textsOfEveryStyle() {
    std::vector<std::string> texts = {
        "", "~", "null", "true", "no", "0603", "1e3", "2024-01-15", "1:20", "R1", "U1-5", "+3V3", "N/A",
        "RES 10K 1%", " a", "a ", "#a", "- ", "a: b", "a #b", "---", "'", "\"", "\\", "A'B", "\"\\\"",
        std::string("\0", 1), "\x7F", "\xC2\x85", "\xC2\xA0", "a" + LS + "b", "a " + PS, "\xEF\xBB\xBF",
        "\xF0\x9F\x98\x80", "\xC2\xB5" "F", "\xEF\xBF\xBE", "\xB5", "\xFF\xFE", "\xED\xA0\x80",
        std::string(52, '\xB5'), std::string(91, '\xFA'), "\n", "\n\n", "a\nb", "a\nb\n", "a\nb\n\n",
        " a\nb", "a\n\n b", "\n a", "a\tb\nc", "a\r\nb", "a \nb", "a\nb ", "#a\n- b: c\n--- d\n... e",
        std::string(129, 'k'), std::string(128, 'k'), std::string(200, 'w') + "\nx",
    };
    // Adds the control characters 1 to 31. Some of them, such as the line feed, are already in the
    // list above.
    for (char c = 1; c < 0x20; ++c) texts.push_back(std::string(1, c));
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (std::string& text : texts) {
        // Repeats have to go because the texts become designators and net names, and the reader
        // accepts each of those once. The set holds its own copy, so moving the text out
        // afterwards does not disturb it.
        if (seen.insert(text).second) unique.push_back(std::move(text));
    }
    return unique;
}

TEST(BriefReader, ReadsBackEveryStyleOfTheWriterAsKeyValueAndItem) {
    const std::vector<std::string> texts = textsOfEveryStyle();
    Board board;
    // Every text takes a turn as designator, description, ID, internal ID, pin key, net name and
    // part of a net's item, so a style that fails in one position shows up.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        testing::BoardComponent c;
        c.Desc = board.keep(texts[i]);
        // Shifting by one to five places puts different styles side by side in a record. The
        // remainder wraps round, so the last component takes the first text as its ID.
        c.ID = board.keep(texts[(i + 1) % texts.size()]);
        c.IntID = board.keep(texts[(i + 2) % texts.size()]);
        c.Depop = i % 2 == 0;
        c.Pins.emplace_back(board.keep(texts[i]), board.keep(texts[(i + 3) % texts.size()]));
        // The suffix keeps the two pin keys of a component distinct. The empty text gets a single
        // pin.
        if (!texts[i].empty()) c.Pins.emplace_back(board.keep(texts[i] + "2"), board.keep(texts[i]));
        board.components.emplace_back(board.keep(texts[i]), c);
        // One item has the text at its end and the other at its start, because a leading or
        // trailing blank or special character affects quoting differently.
        board.nets[texts[i]] = {"U1-" + texts[(i + 4) % texts.size()], texts[(i + 5) % texts.size()] + "-1"};
    }
    const std::string document = board.document();
    Result<Brief> brief = read(document);
    // Stops the test here, since the comparison below needs the value.
    ASSERT_TRUE(brief.ok()) << brief.error() << "\n" << document;
    EXPECT_EQ(flatten(brief.value()), board.expected()) << document;
}

TEST(BriefReader, ReadsOtherPresentationsOfTheSameContent) {
    // Flow collections, explicit keys, tags, comments, document markers, folded quoted texts.
    const std::string yaml =
        "%YAML 1.1\n"
        "--- # a comment\n"
        "nets: {GND: [C1-2, 'R1-2'], \"VCC\": []}\n"
        "components:\n"
        "  ? C1\n"
        "  : {desc: !!str 0603, id: \"a\\x41\\u00e9\\U0001F600\\N\\L\\_\", depop: True, pins: {\"1\": VCC, '2': GND}}\n"
        "  R1:\n"
        "    desc: 'one\n"
        "\n"
        "      two'\n"
        "    id: !!binary |\n"
        "      tQ==\n"
        "    depop: false\n"
        "    pins: {}\n"
        "...\n";
    // The two sections are not checked against each other: pin 1 of C1 names VCC, whose list is
    // empty, and the document is still accepted.
    Result<Brief> brief = read(yaml);
    ASSERT_TRUE(brief.ok()) << brief.error();
    FlatDocument want;
    // The !!str tag keeps the leading zero of 0603, "True" is accepted for depop, and the escapes
    // in the quoted ID arrive as UTF-8. A missing internal_id reads as an empty text.
    want.components["C1"] = {"0603", "aA\xC3\xA9\xF0\x9F\x98\x80\xC2\x85\xE2\x80\xA8\xC2\xA0", "", true,
                             {{"1", "VCC"}, {"2", "GND"}}};
    // Inside the quotes one blank line folds to a single line break, giving "one\ntwo". The base64
    // text tQ== decodes to the one byte 0xB5, which is not valid UTF-8 on its own and so could not
    // stand in the document directly.
    want.components["R1"] = {"one\ntwo", "\xB5", "", false, {}};
    want.nets["GND"] = {"C1-2", "R1-2"};
    want.nets["VCC"] = {};
    EXPECT_EQ(flatten(brief.value()), want);
}

// U2-1 appears twice and stays twice, in the order written. The brief comparison relies on the
// repeats, because it counts pins.
TEST(BriefReader, KeepsTheOrderAndRepeatsOfANetsPins) {
    Result<Brief> brief = read("components: {}\nnets:\n    N1:\n        - U2-1\n        - U1-1\n        - U2-1\n");
    ASSERT_TRUE(brief.ok()) << brief.error();
    EXPECT_EQ(flatten(brief.value()).nets["N1"], (std::vector<std::string>{"U2-1", "U1-1", "U2-1"}));
}

// libyaml's marks count characters; the texts that stand in the document as they are must still
// be found there after non-ASCII text and a byte-order mark, not copied.
TEST(BriefReader, TextsStandingInTheDocumentAreNotCopied) {
    // Runs once without and once with a byte-order mark, which shifts all the bytes that follow.
    for (const std::string start : {"", "\xEF\xBB\xBF"}) {
        // By the end of the description the characters lag the bytes by seven: one for each of the
        // two-byte letters, two for the euro sign and three for the emoji. An offset taken
        // straight from a character count would miss the texts after it.
        Result<Brief> read = readBrief("doc.yaml", FileContent(start +
            "components:\n    \xC2\xB5\xC2\xB5: {desc: \xE2\x82\xAC \xF0\x9F\x98\x80, pins: {\"1\": X}}\n"
            "nets:\n    X: [\"\xC2\xB5\xC2\xB5-1\", 'U2-1']\n"));
        ASSERT_TRUE(read.ok()) << read.error();
        const Brief& brief = read.value();
        const BriefComponent& c = brief.Components[0];
        for (const TextRef ref : {c.Designator, c.Desc, brief.Pins[0].Key, brief.Pins[0].Net, brief.Nets[0].Name,
                                  brief.NetPins[0], brief.NetPins[1]}) {
            // An offset below the document's size points into the document itself, which is how
            // the test recognises a text that was not copied.
            EXPECT_LT(ref.Offset, brief.source().size()) << brief.text(ref);
        }
        // An offset can be in range and still be wrong, so two texts are also compared: this one
        // has wide characters, and the next stands inside quotes that must not be part of it.
        EXPECT_EQ(brief.text(c.Desc), "\xE2\x82\xAC \xF0\x9F\x98\x80");
        EXPECT_EQ(brief.text(brief.NetPins[1]), "U2-1");
    }
}

TEST(BriefReader, NamesTheLineThePathAndWhatWasExpected) {
    // Some pairs of cases differ in one respect. A repeated pin key is reported where it stands in
    // a mapping of two, but at the end of the mapping, with the key named, when there are
    // nineteen. For depop, both the plain "yes" and a quoted "true" are refused. A key that
    // contains a slash is quoted in the path, with its tab as \x09, so it cannot be mistaken for
    // two steps.
    const struct {
        std::string yaml;
        std::string error;
    } cases[] = {
        {"", "doc.yaml:1: expected a brief (a mapping of components and nets), found the end of the document"},
        {"- a\n", "doc.yaml:1: expected a brief (a mapping of components and nets), found a list"},
        {"components: {\n", "doc.yaml:2: not YAML: did not find expected node content while parsing a flow node"},
        {"components: {}\nnets: {}\n  - x\n", "doc.yaml:3: not YAML: did not find expected key while parsing a block mapping"},
        {"components: {}\n", "doc.yaml:2: expected the key nets, found the end of the mapping"},
        {"nets: {}\n", "doc.yaml:2: expected the key components, found the end of the mapping"},
        {"components: {}\nnets: {}\nparts: {}\n", "doc.yaml:3: expected the key components or nets, found the text \"parts\""},
        {"components: {}\ncomponents: {}\nnets: {}\n", "doc.yaml:2: expected each of components and nets once, found the text \"components\""},
        {"components: []\nnets: {}\n",
         "doc.yaml:1: components: expected a mapping of designators to component records, found a list"},
        {"components:\n    R1: x\nnets: {}\n",
         "doc.yaml:2: components/R1: expected a component record (a mapping of desc, id, depop, internal_id and pins), found the text \"x\""},
        {"components:\n    R1:\n        value: 1\nnets: {}\n",
         "doc.yaml:3: components/R1: expected one of desc, id, depop, internal_id and pins, found the text \"value\""},
        {"components:\n    R1:\n        desc: [a]\nnets: {}\n", "doc.yaml:3: components/R1/desc: expected a text, found a list"},
        {"components:\n    R1:\n        depop: yes\nnets: {}\n", "doc.yaml:3: components/R1/depop: expected true or false, found the text \"yes\""},
        {"components:\n    R1:\n        depop: \"true\"\nnets: {}\n", "doc.yaml:3: components/R1/depop: expected true or false, found the text \"true\""},
        {"components:\n    R1:\n        pins: []\nnets: {}\n", "doc.yaml:3: components/R1/pins: expected a mapping of pin keys to net names, found a list"},
        {"components:\n    R1:\n        pins: {\"1\": {}}\nnets: {}\n", "doc.yaml:3: components/R1/pins/1: expected a net name, found a mapping"},
        {"components:\n    R1:\n        pins: {\"1\": A, \"1\": B}\nnets: {}\n", "doc.yaml:3: components/R1/pins: expected each pin key once, found the text \"1\""},
        {"components:\n    U1:\n        pins: {a: X, b: X, c: X, d: X, e: X, f: X, g: X, h: X, i: X, j: X, k: X, l: X, m: X,\n"
         "                n: X, o: X, p: X, q: X, r: X, b: X}\nnets: {}\n",
         "doc.yaml:4: components/U1/pins: expected each pin key once, not \"b\" twice, found the end of the mapping"},
        {"components:\n    R1: {pins: {}}\n    R1: {pins: {}}\nnets: {}\n", "doc.yaml:3: components: expected each designator once, found the text \"R1\""},
        {"components: {}\nnets:\n    A: x\n", "doc.yaml:3: nets/A: expected a list of pin references, found the text \"x\""},
        {"components: {}\nnets:\n    A: [[x]]\n", "doc.yaml:3: nets/A: expected a pin reference, found a list"},
        {"components: {}\nnets:\n    A: []\n    A: []\n", "doc.yaml:4: nets: expected each net name once, found the text \"A\""},
        {"components: {}\nnets:\n    A: &x [U1-1]\n    B: *x\n", "doc.yaml:4: nets/B: expected no alias, found an alias"},
        {"components: {}\nnets:\n    A: [!!binary \"t\"]\n", "doc.yaml:3: nets/A: expected a pin reference in base64 after !!binary, found the text \"t\""},
        {"components: {}\nnets:\n    A: [!!int 5]\n",
         "doc.yaml:3: nets/A: expected a pin reference without a tag other than !!str or !!binary, found the text \"5\""},
        {"components: {}\nnets:\n    \"a/\\tb\": 1\n", "doc.yaml:3: nets/\"a/\\x09b\": expected a list of pin references, found the text \"1\""},
        {"components: {}\nnets: {}\n---\ncomponents: {}\n", "doc.yaml:3: expected the end of the file, found a second document"},
    };
    for (const auto& c : cases) {
        Result<Brief> brief = read(c.yaml);
        // A document that is wrongly accepted ends the test here, because there would be no error
        // text to compare.
        ASSERT_FALSE(brief.ok()) << c.yaml;
        EXPECT_EQ(brief.error(), c.error) << c.yaml;
    }
}

// The file error is passed on as it is, without a line number or a path of keys, since no document
// was read.
TEST(BriefReader, AFileThatCannotBeReadIsTheFileError) {
    Result<Brief> brief = readBriefFile("/nonexistent/old.yaml");
    ASSERT_FALSE(brief.ok());
    EXPECT_EQ(brief.error(), "open /nonexistent/old.yaml: no such file or directory");
}

}  // namespace
}  // namespace wirebrief
