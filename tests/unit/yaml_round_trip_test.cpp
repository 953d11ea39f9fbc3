// The document read back by an independent YAML parser (libyaml) must give the tables it was
// written from, with every scalar a string: quoted where a plain scalar would be read as
// something else, and binary scalars decoding to the original bytes.

#include <gtest/gtest.h>
#include <yaml.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "schematic/key_order.h"
#include "schematic/utf8.h"
#include "schematic/yaml_document.h"

namespace wirebrief {
namespace {

// ---- A tree of the parsed document -------------------------------------------------------------

struct Node {
    enum Kind { Scalar, Mapping, Sequence } kind = Scalar;
    std::string value;
    std::string tag;
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    std::vector<std::pair<Node, Node>> entries;
    std::vector<Node> items;
};

class EventReader {
public:
    explicit EventReader(const std::string& text) {
        yaml_parser_initialize(&parser_);
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~EventReader() {
        if (held_) yaml_event_delete(&event_);
        yaml_parser_delete(&parser_);
    }
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    bool next() {
        if (held_) yaml_event_delete(&event_);
        held_ = yaml_parser_parse(&parser_, &event_) != 0;
        return held_;
    }
    const yaml_event_t& event() const { return event_; }
    std::string error() const {
        return std::string(parser_.problem ? parser_.problem : "?") + " at line " +
               std::to_string(parser_.problem_mark.line + 1) + ", column " +
               std::to_string(parser_.problem_mark.column + 1);
    }

private:
    yaml_parser_t parser_;
    yaml_event_t event_;
    bool held_ = false;
};

// Reads the node whose first event is the current one.
bool readNode(EventReader& reader, Node& node, std::string& error) {
    const yaml_event_t& e = reader.event();
    switch (e.type) {
        case YAML_SCALAR_EVENT:
            node.kind = Node::Scalar;
            node.value.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
            if (e.data.scalar.tag) node.tag = reinterpret_cast<const char*>(e.data.scalar.tag);
            node.style = e.data.scalar.style;
            return true;
        case YAML_MAPPING_START_EVENT:
            node.kind = Node::Mapping;
            for (;;) {
                if (!reader.next()) return error = reader.error(), false;
                if (reader.event().type == YAML_MAPPING_END_EVENT) return true;
                std::pair<Node, Node> entry;
                if (!readNode(reader, entry.first, error)) return false;
                if (!reader.next()) return error = reader.error(), false;
                if (!readNode(reader, entry.second, error)) return false;
                node.entries.push_back(std::move(entry));
            }
        case YAML_SEQUENCE_START_EVENT:
            node.kind = Node::Sequence;
            for (;;) {
                if (!reader.next()) return error = reader.error(), false;
                if (reader.event().type == YAML_SEQUENCE_END_EVENT) return true;
                node.items.emplace_back();
                if (!readNode(reader, node.items.back(), error)) return false;
            }
        default:
            error = "unexpected event " + std::to_string(e.type);
            return false;
    }
}

std::optional<Node> parseDocument(const std::string& text, std::string& error) {
    EventReader reader(text);
    Node root;
    if (!reader.next() || reader.event().type != YAML_STREAM_START_EVENT) return error = reader.error(), std::nullopt;
    if (!reader.next() || reader.event().type != YAML_DOCUMENT_START_EVENT) return error = reader.error(), std::nullopt;
    if (!reader.event().data.document_start.implicit) return error = "document start marker", std::nullopt;
    if (!reader.next() || !readNode(reader, root, error)) {
        if (error.empty()) error = reader.error();
        return std::nullopt;
    }
    if (!reader.next() || reader.event().type != YAML_DOCUMENT_END_EVENT) return error = reader.error(), std::nullopt;
    if (!reader.event().data.document_end.implicit) return error = "document end marker", std::nullopt;
    if (!reader.next() || reader.event().type != YAML_STREAM_END_EVENT) return error = "more than one document", std::nullopt;
    return root;
}

// ---- What a YAML 1.1 reader makes of a plain scalar ------------------------------------------

std::string withoutUnderscores(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '_') out.push_back(c);
    }
    return out;
}

bool hasDigit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

// The implicit types of YAML 1.1 (null, bool, int, float, timestamp), each as its regular
// expression together with whether a value can be built from the text.
bool resolvesToNonString(const std::string& text) {
    static const std::regex kNull("~|null|Null|NULL|");
    static const std::regex kBool("y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF");
    static const std::regex kInt(
        "[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(:[0-5]?[0-9])+");
    static const std::regex kFloat(
        "[-+]?([0-9][0-9_]*)?\\.[0-9.]*([eE][-+][0-9]+)?|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\\.[0-9_]*|"
        "[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)");
    static const std::regex kTimestamp(
        "([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"
        "(([Tt]|[ \\t]+)([0-9]{1,2}):([0-9]{2}):([0-9]{2})(\\.[0-9]*)?(([ \\t]*)Z|[-+][0-9]{1,2}(:[0-9]{2})?)?)?");
    if (std::regex_match(text, kNull) || std::regex_match(text, kBool)) return true;
    if (std::regex_match(text, kInt)) {
        const std::string digits = withoutUnderscores(text);
        const std::size_t prefix = digits.find_first_of("xb") != std::string::npos ? digits.find_first_of("xb") + 1 : 0;
        if (digits.find_first_of("0123456789abcdefABCDEF", prefix) != std::string::npos) return true;
    }
    if (std::regex_match(text, kFloat)) {
        if (text.find("inf") != std::string::npos || text.find("Inf") != std::string::npos ||
            text.find("INF") != std::string::npos || text.find("nan") != std::string::npos ||
            text.find("NaN") != std::string::npos || text.find("NAN") != std::string::npos) {
            return true;
        }
        const std::string number = withoutUnderscores(text);
        if (text.find(':') != std::string::npos) return true;
        char* end = nullptr;
        std::strtod(number.c_str(), &end);
        if (hasDigit(number) && end == number.c_str() + number.size()) return true;
    }
    std::smatch m;
    if (std::regex_match(text, m, kTimestamp)) {
        const int year = std::stoi(m[1]), month = std::stoi(m[2]), day = std::stoi(m[3]);
        const bool dateOnlyShape = !m[4].matched && m[2].length() == 2 && m[3].length() == 2;
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const bool validDate = month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] &&
                               !(month == 2 && day == 29 && !leap);
        if ((dateOnlyShape || m[4].matched) && validDate) return true;
    }
    return false;
}

// ---- Reading the parsed document back into tables -------------------------------------------

std::optional<std::string> decodeBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    std::size_t padding = 0, symbols = 0;
    for (char c : text) {
        if (c == '\n' || c == ' ') continue;
        ++symbols;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::size_t v = kAlphabet.find(c);
        if (v == std::string::npos || padding > 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    if (symbols % 4 != 0 || padding > 2) return std::nullopt;
    return out;
}

// The text of a scalar: checks that it reads as a string, decodes binary scalars.
std::string textOf(const Node& node, bool isDepop = false) {
    EXPECT_EQ(node.kind, Node::Scalar);
    if (node.tag == "tag:yaml.org,2002:binary") {
        std::optional<std::string> bytes = decodeBase64(node.value);
        EXPECT_TRUE(bytes.has_value()) << "bad base64: " << node.value;
        EXPECT_FALSE(bytes && isValidUtf8(*bytes)) << "UTF-8 text written as binary";
        return bytes.value_or("");
    }
    EXPECT_EQ(node.tag, "") << node.value;
    if (node.style == YAML_PLAIN_SCALAR_STYLE) {
        if (isDepop) {
            EXPECT_EQ(node.value, "true");
        } else {
            EXPECT_FALSE(resolvesToNonString(node.value)) << "plain scalar read as no string: " << node.value;
        }
    } else {
        EXPECT_FALSE(isDepop) << "depop must be the plain word true";
    }
    return node.value;
}

struct Flat {
    std::string desc, id, intId;
    bool depop = false;
    std::map<std::string, std::string> pins;
    bool operator==(const Flat&) const = default;
};

struct FlatDocument {
    std::map<std::string, Flat> components;
    std::map<std::string, std::vector<std::string>> nets;
    bool operator==(const FlatDocument&) const = default;
};

// The keys of a mapping must come in key order.
void expectKeyOrder(const std::vector<std::string>& keys) {
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    sortInKeyOrder(sorted);
    EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), keys.begin(), keys.end())) << "keys out of order";
}

FlatDocument flatten(const Node& root) {
    FlatDocument doc;
    EXPECT_EQ(root.kind, Node::Mapping);
    if (root.entries.size() != 2) {
        ADD_FAILURE() << "top level needs exactly two keys";
        return doc;
    }
    EXPECT_EQ(textOf(root.entries[0].first), "components");
    EXPECT_EQ(textOf(root.entries[1].first), "nets");

    const Node& components = root.entries[0].second;
    EXPECT_EQ(components.kind, Node::Mapping);
    std::vector<std::string> refs;
    for (const auto& [key, value] : components.entries) {
        refs.push_back(textOf(key));
        Flat& flat = doc.components[refs.back()];
        EXPECT_EQ(value.kind, Node::Mapping);
        static const std::vector<std::string> kFieldOrder = {"desc", "id", "depop", "internal_id", "pins"};
        std::size_t lastField = 0;
        bool sawPins = false;
        for (const auto& [fieldKey, fieldValue] : value.entries) {
            const std::string field = textOf(fieldKey);
            const auto at = std::find(kFieldOrder.begin(), kFieldOrder.end(), field);
            EXPECT_NE(at, kFieldOrder.end()) << field;
            EXPECT_GE(static_cast<std::size_t>(at - kFieldOrder.begin()), lastField) << "field order";
            lastField = static_cast<std::size_t>(at - kFieldOrder.begin());
            if (field == "desc") flat.desc = textOf(fieldValue);
            if (field == "id") flat.id = textOf(fieldValue);
            if (field == "internal_id") flat.intId = textOf(fieldValue);
            if (field == "depop") flat.depop = textOf(fieldValue, true) == "true";
            if (field == "pins") {
                sawPins = true;
                EXPECT_EQ(fieldValue.kind, Node::Mapping);
                std::vector<std::string> pinKeys;
                for (const auto& [pinKey, net] : fieldValue.entries) {
                    pinKeys.push_back(textOf(pinKey));
                    flat.pins[pinKeys.back()] = textOf(net);
                }
                expectKeyOrder(pinKeys);
            }
        }
        EXPECT_TRUE(sawPins);
    }
    expectKeyOrder(refs);

    const Node& nets = root.entries[1].second;
    EXPECT_EQ(nets.kind, Node::Mapping);
    std::vector<std::string> names;
    for (const auto& [key, value] : nets.entries) {
        names.push_back(textOf(key));
        EXPECT_EQ(value.kind, Node::Sequence);
        auto& list = doc.nets[names.back()];
        for (const Node& item : value.items) list.push_back(textOf(item));
    }
    expectKeyOrder(names);
    return doc;
}

// ---- Boards made of hostile texts ------------------------------------------------------------

const std::string LS = "\xE2\x80\xA8";
const std::string PS = "\xE2\x80\xA9";

std::vector<std::string> hostileTexts() {
    std::vector<std::string> texts = {
        // A meaning of their own.
        "", "~", "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", ".nan", ".NaN",
        ".NAN", ".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF", "y", "Y", "yes",
        "Yes", "YES", "n", "N", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF",
        "1", "0", "00", "+0", "-1", "0603", "0805", "1e3", "0x1F", "1_000", "1_", "0_", "0o17", "0b101",
        "0b-101", "1.", ".5", "+.5", "1.5e-3", "2024-01-15", "2024-1-5", "2024-01-15T10:20:30Z",
        "2024-01-15 10:20:30", "1:20", "12:30:45", "-1:20.5",
        // None.
        "1A", "1-5V", "3.3V", "N/A", "+3V3", "-12V", "~RST", "1:60", "2024-02-30", "1.2.3", "0x", "._5",
        "R1", "U1-5", "GND", "C10", "N$2", "RES 10K 1%", "a b",
        // Quoting triggers.
        " ", " a", "a ", "#", "#a", ",", "[", "]", "{", "}", "&", "*", "!", "|", ">", "'", "%", "@", "\"",
        "`", "-", "?", "- ", "? ", "a: b", "a:", ":", "a #b", "---", "...", "--- a", "A:B", ":A", "?A",
        "-A", "A#B", "A,B", "A'B", "\\", "''", "\"\\\"",
        // Characters.
        std::string("\0", 1), "\x7F", "\xC2\x85", "\xC2\x80", "\xC2\xA0", LS, PS, "a" + LS + "b",
        "a " + LS, "a" + LS + " b", PS + "--- x", "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", "\xC2\xB5" "F", "\xCE\xA9",
        "\xEF\xBF\xBD", "\xEF\xBF\xBE",
        // Not UTF-8.
        "\xB5", "\xFF\xFE", "\xC3", "\xE2\x80", "\xED\xA0\x80", "10\xB5" "F", std::string(51, '\xB5'),
        std::string(52, '\xB5'), std::string(91, '\xFA'),
        // Line breaks and leading spaces.
        "\n", "\n\n", "a\nb", "a\nb\n", "a\nb\n\n", " a\nb", "a\n b", "a\n\n b", "\n a", "a\tb\nc",
        "\ta\nb", "a\r\nb", "a\rb", "a \nb", "a\nb ", "a\n" + LS + "b", "a" + LS + "\nb", "a\nb" + LS,
        "a\nb" + LS + PS, "a\n" + LS, LS + "a\nb", "#a\n- b: c\n--- d\n... e",
        // Long.
        std::string(129, 'k'), std::string(128, 'k'), std::string(200, 'w') + "\nx",
    };
    for (char c = 1; c < 0x20; ++c) texts.push_back(std::string(1, c));
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (std::string& text : texts) {
        if (seen.insert(text).second) unique.push_back(std::move(text));
    }
    return unique;
}

struct Board {
    std::deque<std::string> storage;  // the texts the Schematic points into
    std::vector<std::pair<std::string_view, Component>> components;
    NetTable nets;

    std::string_view keep(std::string text) { return storage.emplace_back(std::move(text)); }

    FlatDocument expected() const {
        FlatDocument doc;
        for (const auto& [ref, c] : components) {
            Flat& f = doc.components[std::string(ref)];
            f.desc = c.Desc;
            f.id = c.ID;
            f.intId = c.IntID;
            f.depop = c.Depop;
            for (const auto& [key, net] : c.Pins) f.pins[std::string(key)] = net;
        }
        for (const auto& [name, refs] : nets) doc.nets[name] = refs;
        return doc;
    }

    std::string document() const {
        Schematic s;
        s.Components = components;
        s.Nets = &nets;
        return writeSchematicDocument(s);
    }

    // A literal list item that ends in U+2028 or U+2029 under keep chomping leaves its line open
    // for the next line of the document; as the very last scalar it would take the file's final
    // line feed into its text. The last net in key order therefore gets a plain item.
    void endWithAPlainItem() {
        if (nets.empty()) return;
        std::vector<std::string_view> names;
        for (const auto& entry : nets) names.push_back(entry.first);
        sortInKeyOrder(names);
        nets.find(names.back())->second = {"Z-1"};
    }
};

void expectRoundTrip(const Board& board) {
    const std::string document = board.document();
    std::string error;
    const std::optional<Node> root = parseDocument(document, error);
    ASSERT_TRUE(root.has_value()) << error << "\n" << document;
    EXPECT_EQ(flatten(*root), board.expected()) << document;
}

TEST(YamlRoundTrip, EveryHostileTextAsKeyValueAndItem) {
    const std::vector<std::string> texts = hostileTexts();
    Board board;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Component c;
        c.Desc = board.keep(texts[i]);
        c.ID = board.keep(texts[(i + 1) % texts.size()]);
        c.IntID = board.keep(texts[(i + 2) % texts.size()]);
        c.Depop = i % 2 == 0;
        c.Pins.emplace_back(board.keep(texts[i]), board.keep(texts[(i + 3) % texts.size()]));
        if (!texts[i].empty()) c.Pins.emplace_back(board.keep(texts[i] + "#2"), board.keep(texts[i]));
        board.components.emplace_back(board.keep(texts[i]), std::move(c));
        board.nets[texts[i]] = {texts[i], texts[(i + 5) % texts.size()], texts[i]};
    }
    board.nets[std::string(3, '\xFF')] = {};
    board.endWithAPlainItem();
    expectRoundTrip(board);
}

TEST(YamlRoundTrip, RandomBoardsOfHostileTexts) {
    const std::vector<std::string> texts = hostileTexts();
    std::mt19937 random(42);
    auto randomText = [&] {
        std::string text = texts[random() % texts.size()];
        const unsigned more = random() % 3;
        for (unsigned i = 0; i < more; ++i) text += texts[random() % texts.size()];
        return text;
    };
    for (int round = 0; round < 150; ++round) {
        Board board;
        std::set<std::string> refs;
        const unsigned componentCount = random() % 8;
        while (refs.size() < componentCount) refs.insert(randomText());
        for (const std::string& ref : refs) {
            Component c;
            if (random() % 2) c.Desc = board.keep(randomText());
            if (random() % 2) c.ID = board.keep(randomText());
            if (random() % 4 == 0) c.IntID = board.keep(randomText());
            c.Depop = random() % 3 == 0;
            std::set<std::string> pinKeys;
            const unsigned pinCount = random() % 5;
            while (pinKeys.size() < pinCount) pinKeys.insert(randomText());
            for (const std::string& key : pinKeys) c.Pins.emplace_back(board.keep(key), board.keep(randomText()));
            board.components.emplace_back(board.keep(ref), std::move(c));
        }
        const unsigned netCount = random() % 6;
        while (board.nets.size() < netCount) {
            std::vector<PinRef> list(random() % 4);
            for (PinRef& item : list) item = randomText();
            board.nets.emplace(randomText(), std::move(list));
        }
        board.endWithAPlainItem();
        SCOPED_TRACE("round " + std::to_string(round));
        expectRoundTrip(board);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

}  // namespace
}  // namespace wirebrief
