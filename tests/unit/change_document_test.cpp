// The change document's bytes: the brief's presentation (explicit keys, binary texts, empty
// collections, blocks in lists) in YAML, and the same content in JSON.

#include <gtest/gtest.h>

#include <string>

#include "compare/brief_diff.h"
#include "compare/change_json.h"
#include "compare/change_yaml.h"
#include "readers/brief_reader.h"

namespace wirebrief {
namespace {

// EXPECT_TRUE records a failed read with its error but does not stop the test, so the failed case
// returns an empty Brief rather than calling value() on a result without one.
Brief brief(const std::string& yaml) {
    Result<Brief> read = readBrief("doc.yaml", FileContent(yaml));
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? std::move(read).value() : Brief();
}

// Long enough, at 130 characters, for the YAML writer to choose an explicit "? " key. Keep it
// above kOld, which is built from it during initialization in order of definition.
const std::string kLongName(130, 'N');

// The doubled backslash leaves an escape for YAML to decode inside its quotes, so the pin's text
// ends in a real line break. This pin is all that the long net shares with M in kNew.
const std::string kOld =
    "components:\n"
    "    C1: {desc: !!binary tQ==, id: \"0603\", pins: {\"1\": A, \"2\": B}}\n"
    "    R1: {desc: RES, depop: true, pins: {\"1\": A}}\n"
    "nets:\n"
    "    A: [C1-1, R1-1]\n"
    "    B: [C1-2]\n"
    "    \"" + kLongName + "\": [\"U1-\\n\"]\n";

// C1 keeps its id but swaps pins 1 and 2 between nets A and B, and the long net's pin moves to M.
// Net A also loses R1-1, a change that the swap does not explain.
const std::string kNew =
    "components:\n"
    "    C1: {desc: \"a\\nb\", id: \"0603\", pins: {\"1\": B, \"2\": A}}\n"
    "    U9: {pins: {}}\n"
    "nets:\n"
    "    A: [C1-2]\n"
    "    B: [C1-1]\n"
    "    M: [\"U1-\\n\"]\n";

// The swap is reported under pins_swapped alone: B is absent from nets_changed and A lists just
// R1-1, which gives the count of 1. C1's unchanged id is left out too. The new desc takes |-
// because its text has no final line break.
TEST(ChangeDocument, YamlTakesTheBriefsPresentation) {
    const Brief a = brief(kOld), b = brief(kNew);
    EXPECT_EQ(changeDocumentYaml(compareBriefs(a, b)),
              "summary:\n"
              "    components_added: 1\n"
              "    components_removed: 1\n"
              "    components_changed: 1\n"
              "    pins_swapped: 1\n"
              "    nets_added: 0\n"
              "    nets_removed: 0\n"
              "    nets_renamed: 1\n"
              "    nets_changed: 1\n"
              "components_added:\n"
              "    U9:\n"
              "        pins: {}\n"
              "components_removed:\n"
              "    R1:\n"
              "        desc: RES\n"
              "        depop: true\n"
              "        pins:\n"
              "            \"1\": A\n"
              "components_changed:\n"
              "    C1:\n"
              "        desc:\n"
              "            old: !!binary tQ==\n"
              "            new: |-\n"
              "                a\n"
              "                b\n"
              "pins_swapped:\n"
              "    C1:\n"
              "        \"1\":\n"
              "            old: A\n"
              "            new: B\n"
              "        \"2\":\n"
              "            old: B\n"
              "            new: A\n"
              "nets_added: {}\n"
              "nets_removed: {}\n"
              "nets_renamed:\n"
              "    ? " + kLongName + "\n"
              "    : M\n"
              "nets_changed:\n"
              "    A:\n"
              "        left:\n"
              "            - R1-1\n");
}

// The colon stands at column 4 and three spaces put the first dash at column 8, the column the
// second dash needs to belong to the same list. The block text sits two further in, at column 10.
TEST(ChangeDocument, ExplicitKeysBeginTheirCollectionOnTheColonLine) {
    const Brief a = brief("components: {}\nnets: {}\n");
    const Brief b = brief("components: {}\nnets:\n    \"" + kLongName + "\": [\"U1-\\n\", U2-1]\n");
    const std::string yaml = changeDocumentYaml(compareBriefs(a, b));
    // Here | comes without the minus, since the pin's final line break must be kept. The search
    // leaves the summary unchecked, and a failure prints the whole document.
    EXPECT_NE(yaml.find("nets_added:\n"
                        "    ? " + kLongName + "\n"
                        "    :   - |\n"
                        "          U1-\n"
                        "        - U2-1\n"
                        "nets_removed: {}\n"),
              std::string::npos)
        << yaml;
}

// JSON has no binary tag, so the old desc appears as its bare base64 text, like an ordinary
// string. The long name is a plain key here, and line breaks become escapes.
TEST(ChangeDocument, JsonHoldsTheSameContent) {
    const Brief a = brief(kOld), b = brief(kNew);
    EXPECT_EQ(changeDocumentJson(compareBriefs(a, b)),
              "{\n"
              "  \"summary\": {\n"
              "    \"components_added\": 1,\n"
              "    \"components_removed\": 1,\n"
              "    \"components_changed\": 1,\n"
              "    \"pins_swapped\": 1,\n"
              "    \"nets_added\": 0,\n"
              "    \"nets_removed\": 0,\n"
              "    \"nets_renamed\": 1,\n"
              "    \"nets_changed\": 1\n"
              "  },\n"
              "  \"components_added\": {\n"
              "    \"U9\": {\n"
              "      \"pins\": {}\n"
              "    }\n"
              "  },\n"
              "  \"components_removed\": {\n"
              "    \"R1\": {\n"
              "      \"desc\": \"RES\",\n"
              "      \"depop\": true,\n"
              "      \"pins\": {\n"
              "        \"1\": \"A\"\n"
              "      }\n"
              "    }\n"
              "  },\n"
              "  \"components_changed\": {\n"
              "    \"C1\": {\n"
              "      \"desc\": {\n"
              "        \"old\": \"tQ==\",\n"
              "        \"new\": \"a\\nb\"\n"
              "      }\n"
              "    }\n"
              "  },\n"
              "  \"pins_swapped\": {\n"
              "    \"C1\": {\n"
              "      \"1\": {\n"
              "        \"old\": \"A\",\n"
              "        \"new\": \"B\"\n"
              "      },\n"
              "      \"2\": {\n"
              "        \"old\": \"B\",\n"
              "        \"new\": \"A\"\n"
              "      }\n"
              "    }\n"
              "  },\n"
              "  \"nets_added\": {},\n"
              "  \"nets_removed\": {},\n"
              "  \"nets_renamed\": {\n"
              "    \"" + kLongName + "\": \"M\"\n"
              "  },\n"
              "  \"nets_changed\": {\n"
              "    \"A\": {\n"
              "      \"left\": [\n"
              "        \"R1-1\"\n"
              "      ]\n"
              "    }\n"
              "  }\n"
              "}\n");
}

}  // namespace
}  // namespace wirebrief
