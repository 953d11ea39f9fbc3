#pragma once
// Documents read back by an independent YAML parser (libyaml), for the round-trip test and the
// writer's fuzz target: the tables that a document gives, every scalar checked to be a string
// (quoted where a plain scalar would be read as something else, binary scalars decoding to bytes
// that are not UTF-8, U+2028 and U+2029 only as escapes of double-quoted scalars), keys in key
// order, the fields of a component in their order.
//
// Nothing here uses GoogleTest: every rule that a document breaks is reported as a problem text.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schematic/schematic.h"
#include "schematic/tables.h"

namespace wirebrief::testing {

struct FlatComponent {
    std::string desc, id, intId;
    bool depop = false;
    std::map<std::string, std::string> pins;
    bool operator==(const FlatComponent&) const = default;
};

// The tables of a document with every text as its bytes.
struct FlatDocument {
    std::map<std::string, FlatComponent> components;
    std::map<std::string, std::vector<std::string>> nets;
    bool operator==(const FlatDocument&) const = default;
};

struct ReadBack {
    // Absent when libyaml cannot read the text as exactly one document of nodes.
    std::optional<FlatDocument> document;
    // Why it is absent, or each rule that the document breaks; empty for a good document.
    std::vector<std::string> problems;
};

// Which readers a plain scalar must read as a string for.
enum class PlainRules {
    // The document's own words and numbers only (hasMeaningOfItsOwn).
    Document,
    // That, and what the YAML readers' implicit resolvers match (resolvesToNonString): the
    // document quotes both.
    DocumentAndYaml11,
};

ReadBack readBack(const std::string& yaml, PlainRules rules = PlainRules::DocumentAndYaml11);

// The problems, one per line.
std::string joinProblems(const std::vector<std::string>& problems);

// Whether the text has a meaning of its own by the rule the document is written by (the words of
// null, true, false, infinity and not-a-number; yes/no/on/off words; decimal fractions; dates and
// timestamps; integers that fit 64 bits; floats that fit a double; sexagesimal numbers), written
// here independently of the writer, with regular expressions.
bool hasMeaningOfItsOwn(const std::string& text);

// Whether a YAML reader resolves the text, as a plain scalar, to something other than a string:
// PyYAML (YAML 1.1), ruamel.yaml (YAML 1.2) or js-yaml by their implicit resolvers
// (yaml_resolvers.h).
bool resolvesToNonString(const std::string& text);

// One component of a board: its fields and pins, as the document lists them.
struct BoardComponent {
    std::string_view Desc, ID, IntID;
    bool Depop = false;
    std::vector<std::pair<std::string_view, std::string_view>> Pins;  // key -> net name; keys unique
};

// A board of texts to write: the views point into `storage`. It stands in for the merge: its
// document() puts the components, their pins and the nets in key order, as the merge does, and
// has the writer lay them out. A net's items are PinRef texts: the text before the last "-" is
// the designator, the rest the pin (an item without "-" gets one at its end: itemText()).
struct Board {
    std::deque<std::string> storage;
    std::vector<std::pair<std::string_view, BoardComponent>> components;
    std::map<std::string, std::vector<std::string>> nets;

    std::string_view keep(std::string text) { return storage.emplace_back(std::move(text)); }

    // What the document must read back as.
    FlatDocument expected() const;

    // The written document.
    std::string document() const;

    // The text the document writes for an item.
    static std::string itemText(const std::string& item);
};

}  // namespace wirebrief::testing
