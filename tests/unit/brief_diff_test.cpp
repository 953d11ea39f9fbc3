// The comparison of two briefs: each kind of change alone, the renamed-net and swapped-pin rules
// and what they keep out of the other sections, and the order of what is reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/brief_diff.h"
#include "readers/brief_reader.h"

namespace wirebrief {
namespace {

// A document that does not parse fails the test here and yields an empty brief, so the comparison
// goes on without touching a missing value.
Brief brief(const std::string& yaml) {
    Result<Brief> read = readBrief("doc.yaml", FileContent(yaml));
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? std::move(read).value() : Brief();
}

std::string joined(const std::vector<std::string_view>& texts) {
    std::string out;
    for (const std::string_view text : texts) out += (out.empty() ? "" : ",") + std::string(text);
    return out;
}

// One line per reported change.
std::vector<std::string> describe(const BriefChanges& c) {
    // The lines come out by kind, in a fixed order: components added, removed and changed, then
    // swaps, then nets added, removed, renamed and changed. Expected lists have to follow this
    // order, whatever the order in the YAML.
    std::vector<std::string> out;
    // Added items are indexes into the new brief and removed items into the old one; mixing the
    // two would name the wrong part or read past the end.
    const Brief& a = *c.OldBrief;
    const Brief& b = *c.NewBrief;
    for (uint32_t j : c.ComponentsAdded) out.push_back("added " + std::string(b.text(b.Components[j].Designator)));
    for (uint32_t i : c.ComponentsRemoved) out.push_back("removed " + std::string(a.text(a.Components[i].Designator)));
    for (const ComponentChange& change : c.ComponentsChanged) {
        std::string line = "changed " + std::string(change.Designator);
        auto text = [&](const char* name, const std::optional<TextChange>& t) {
            // A field that did not change has no value and prints nothing. A field that was
            // dropped shows an empty new side, as in "id RC-1K>".
            if (t) line += std::string(" ") + name + " " + std::string(t->Old) + ">" + std::string(t->New);
        };
        text("desc", change.Desc);
        text("id", change.ID);
        // Just the new state is printed, since a change of a boolean implies the old one.
        if (change.Depop) line += std::string(" depop ") + (change.Depop->second ? "on" : "off");
        text("internal_id", change.IntID);
        for (const PinChange& p : change.PinsChanged) line += " pin " + std::string(p.Key) + " " + std::string(p.Old) + ">" + std::string(p.New);
        for (const PinEntry& p : change.PinsAdded) line += " +pin " + std::string(p.Key) + " " + std::string(p.Net);
        for (const PinEntry& p : change.PinsRemoved) line += " -pin " + std::string(p.Key) + " " + std::string(p.Net);
        out.push_back(line);
    }
    // A swap names both pins in one line. Its part shows no pin lines under "changed" in the cases
    // below.
    for (const PinSwap& s : c.PinsSwapped) {
        out.push_back("swapped " + std::string(s.Designator) + " " + std::string(s.First.Key) + " " +
                      std::string(s.First.Old) + ">" + std::string(s.First.New) + " " + std::string(s.Second.Key) + " " +
                      std::string(s.Second.Old) + ">" + std::string(s.Second.New));
    }
    for (uint32_t j : c.NetsAdded) out.push_back("net added " + std::string(b.text(b.Nets[j].Name)));
    for (uint32_t i : c.NetsRemoved) out.push_back("net removed " + std::string(a.text(a.Nets[i].Name)));
    for (const NetRename& r : c.NetsRenamed) out.push_back("net renamed " + std::string(r.Old) + ">" + std::string(r.New));
    for (const NetChange& n : c.NetsChanged) {
        // Both words are printed even when a list is empty, which explains the double space in
        // "net B joined  left R2-1" and the trailing space in "net A joined R2-1 left ".
        out.push_back("net " + std::string(n.Name) + " joined " + joined(n.Joined) + " left " + joined(n.Left));
    }
    return out;
}

std::vector<std::string> compare(const std::string& oldYaml, const std::string& newYaml) {
    // The changes point back to these two briefs, so both must stay alive until describe() has
    // copied the texts into strings.
    const Brief a = brief(oldYaml), b = brief(newYaml);
    const BriefChanges changes = compareBriefs(a, b);
    // Runs with every comparison, so that empty() cannot drift apart from the lists that
    // describe() prints.
    EXPECT_EQ(changes.empty(), describe(changes).empty());
    return describe(changes);
}

// A board of two resistors between three nets, and its variations.
const std::string kBoard =
    "components:\n"
    "    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"2\": B}}\n"
    "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": B, \"2\": C}}\n"
    "nets:\n"
    "    A: [R1-1]\n"
    "    B: [R1-2, R2-1]\n"
    "    C: [R2-2]\n";

using Lines = std::vector<std::string>;

// Key order, quoting, flow or block form and the order of pins in a net do not count. A written
// "depop: false" equals a missing one.
TEST(BriefDiff, TheSameBoardInAnotherPresentationHasNoChanges) {
    EXPECT_EQ(compare(kBoard,
                      "nets:\n  C: ['R2-2']\n  B: [R2-1, R1-2]\n  A: [R1-1]\n"
                      "components:\n  R2:\n    internal_id: '7'\n    id: RC-1K\n    desc: RES 1K\n    depop: false\n"
                      "    pins: {\"2\": C, \"1\": B}\n  R1: {desc: RES 10K, id: RC-10K, pins: {\"2\": B, \"1\": A}}\n"),
              Lines{});
}

// Each case compares kBoard with a full new document, so whatever a case does not intend to change
// has to be repeated unchanged.
TEST(BriefDiff, EachKindOfChangeAlone) {
    // A rename is recognised by equal pins: B and BUS both hold R1-2 and R2-1, which gives one
    // line. Once R1-2 moves to A, BUS holds R2-1 alone and no longer matches B, so they are
    // reported as added and removed, and the pins' new nets become changes. For a swap, the
    // exchanged pins are kept out of the net lines: with R2-1 also moving to A, net A reports R2-1
    // but not R1-2.
    const struct {
        const char* name;
        std::string newYaml;
        Lines want;
    } cases[] = {
        {"component removed",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"2\": B}}\n"
         "nets: {A: [R1-1], B: [R1-2], C: []}\n",
         {"removed R2", "net B joined  left R2-1", "net C joined  left R2-2"}},
        {"fields",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, depop: true, pins: {\"1\": A, \"2\": B}}\n"
         "    R2: {desc: RES 2K, pins: {\"1\": B, \"2\": C}}\n"
         "nets: {A: [R1-1], B: [R1-2, R2-1], C: [R2-2]}\n",
         {"changed R1 depop on", "changed R2 desc RES 1K>RES 2K id RC-1K> internal_id 7>"}},
        {"pin moved",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"2\": B}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": A, \"2\": C}}\n"
         "nets: {A: [R1-1, R2-1], B: [R1-2], C: [R2-2]}\n",
         {"changed R2 pin 1 B>A", "net A joined R2-1 left ", "net B joined  left R2-1"}},
        {"pins added and removed",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"3\": B}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": B, \"2\": C}}\n"
         "nets: {A: [R1-1], B: [R1-3, R2-1], C: [R2-2]}\n",
         {"changed R1 +pin 3 B -pin 2 B", "net B joined R1-3 left R1-2"}},
        {"net renamed: its pins' new net is no change",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"2\": BUS}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": BUS, \"2\": C}}\n"
         "nets: {A: [R1-1], BUS: [R2-1, R1-2], C: [R2-2]}\n",
         {"net renamed B>BUS"}},
        {"net renamed and a pin moved: removed and added",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": A, \"2\": A}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": BUS, \"2\": C}}\n"
         "nets: {A: [R1-1, R1-2], BUS: [R2-1], C: [R2-2]}\n",
         {"changed R1 pin 2 B>A", "changed R2 pin 1 B>BUS", "net added BUS", "net removed B",
          "net A joined R1-2 left "}},
        {"two-pin part swapped: once, and no net changes",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": B, \"2\": A}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": B, \"2\": C}}\n"
         "nets: {A: [R1-2], B: [R1-1, R2-1], C: [R2-2]}\n",
         {"swapped R1 1 A>B 2 B>A"}},
        {"swap beside another change of the same net",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": B, \"2\": A}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": A, \"2\": C}}\n"
         "nets: {A: [R1-2, R2-1], B: [R1-1], C: [R2-2]}\n",
         {"changed R2 pin 1 B>A", "swapped R1 1 A>B 2 B>A", "net A joined R2-1 left ", "net B joined  left R2-1"}},
        {"swap across a renamed net",
         "components:\n    R1: {desc: RES 10K, id: RC-10K, pins: {\"1\": B, \"2\": A}}\n"
         "    R2: {desc: RES 1K, id: RC-1K, internal_id: \"7\", pins: {\"1\": B, \"2\": CC}}\n"
         "nets: {A: [R1-2], B: [R1-1, R2-1], CC: [R2-2]}\n",
         {"swapped R1 1 A>B 2 B>A", "net renamed C>CC"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(kBoard, c.newYaml), c.want) << c.name;
    }
    // Starting from nothing, an added component or net is one line, without its pins listed as
    // joined.
    EXPECT_EQ(compare("components: {}\nnets: {}\n", kBoard), (Lines{"added R1", "added R2", "net added A", "net added B", "net added C"}));
}

// The swap rule is for parts with two pins. Q1 has three, so exchanging B and C counts as two
// changed pins and also shows up in both nets.
TEST(BriefDiff, APartOfThreePinsExchangingTwoIsNoSwap) {
    // Components name these pins by letter and nets by number, so the pin lines speak of B and C
    // while the net lines speak of Q1-1 and Q1-3.
    const std::string before =
        "components:\n    Q1: {pins: {B: X, C: Y, E: Z}}\nnets: {X: [Q1-1], Y: [Q1-3], Z: [Q1-2]}\n";
    const std::string after =
        "components:\n    Q1: {pins: {B: Y, C: X, E: Z}}\nnets: {X: [Q1-3], Y: [Q1-1], Z: [Q1-2]}\n";
    EXPECT_EQ(compare(before, after),
              (Lines{"changed Q1 pin B X>Y pin C Y>X", "net X joined Q1-3 left Q1-1", "net Y joined Q1-1 left Q1-3"}));
}

// Order is ignored but repeats count: U1-1 stands twice before and once after, so one copy has
// left.
TEST(BriefDiff, NetsCompareAsMultisetsOfPins) {
    EXPECT_EQ(compare("components: {}\nnets: {N: [U1-1, U1-1, U2-1]}\n", "components: {}\nnets: {N: [U2-1, U1-1]}\n"),
              (Lines{"net N joined  left U1-1"}));
}

// N2, N10 and the three M nets are all empty and match one another equally, so the pairing needs a
// fixed rule. Digits compare by value, which pairs N2 with M1 and N10 with M3 and leaves M20 as
// added; plain text order would start with N10.
TEST(BriefDiff, NetsWithTheSamePinsPairUpInKeyOrder) {
    EXPECT_EQ(compare("components: {}\nnets: {N10: [], N2: [], X: [U1-1]}\n",
                      "components: {}\nnets: {M1: [], M3: [], M20: [], X: [U1-1]}\n"),
              (Lines{"net added M20", "net renamed N2>M1", "net renamed N10>M3"}));
}

// C2 comes before C10 and N$2 before N$10, because runs of digits are ordered as numbers. The
// input is deliberately out of order.
TEST(BriefDiff, ReportsInKeyOrder) {
    EXPECT_EQ(compare("components: {}\nnets: {}\n",
                      "components: {R10: {pins: {}}, C2: {pins: {}}, R1: {pins: {}}, C10: {pins: {}}}\n"
                      "nets: {N$10: [], N$2: [], A: []}\n"),
              (Lines{"added C2", "added C10", "added R1", "added R10", "net added A", "net added N$2", "net added N$10"}));
}

}  // namespace
}  // namespace wirebrief
