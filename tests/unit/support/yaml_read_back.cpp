#include "unit/support/yaml_read_back.h"

#include <yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>

#include "schematic/key_order.h"
#include "base/utf8.h"
#include "schematic/yaml_document.h"
#include "unit/support/yaml_resolvers.h"

namespace wirebrief::testing {

namespace {

// ---- A tree of the parsed document -------------------------------------------------------------

struct NodeEntry;

struct Node {
    enum Kind { Scalar, Mapping, Sequence } kind = Scalar;
    std::string value;
    std::string tag;
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    std::vector<NodeEntry> entries;  // of a mapping
    std::vector<Node> items;         // of a sequence
};

struct NodeEntry {
    Node key, value;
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
                NodeEntry entry;
                if (!readNode(reader, entry.key, error)) return false;
                if (!reader.next()) return error = reader.error(), false;
                if (!readNode(reader, entry.value, error)) return false;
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

std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

// ---- Reading the parsed document back into tables -------------------------------------------

class Flattener {
public:
    explicit Flattener(PlainRules rules) : rules_(rules) {}

    std::vector<std::string> problems;

    FlatDocument flatten(const Node& root) {
        FlatDocument doc;
        check(root.kind == Node::Mapping, "the top level is not a mapping");
        if (root.entries.size() != 2) {
            problems.push_back("the top level needs exactly two keys");
            return doc;
        }
        check(textOf(root.entries[0].key) == "components", "the first key is not components");
        check(textOf(root.entries[1].key) == "nets", "the second key is not nets");

        const Node& components = root.entries[0].value;
        check(components.kind == Node::Mapping, "components is not a mapping");
        std::vector<std::string> refs;
        for (const auto& [key, value] : components.entries) {
            refs.push_back(textOf(key));
            FlatComponent& flat = doc.components[refs.back()];
            check(value.kind == Node::Mapping, "component " + shown(refs.back()) + " is not a mapping");
            static const std::vector<std::string> kFieldOrder = {"desc", "id", "depop", "internal_id", "pins"};
            std::size_t lastField = 0;
            bool sawPins = false;
            for (const auto& [fieldKey, fieldValue] : value.entries) {
                const std::string field = textOf(fieldKey);
                const auto at = std::find(kFieldOrder.begin(), kFieldOrder.end(), field);
                if (at == kFieldOrder.end()) {
                    problems.push_back("unknown field " + shown(field));
                    continue;
                }
                const std::size_t position = static_cast<std::size_t>(at - kFieldOrder.begin());
                check(position >= lastField, "field " + field + " out of order");
                lastField = position;
                if (field == "desc") flat.desc = textOf(fieldValue);
                if (field == "id") flat.id = textOf(fieldValue);
                if (field == "internal_id") flat.intId = textOf(fieldValue);
                if (field == "depop") flat.depop = textOf(fieldValue, true) == "true";
                if (field == "pins") {
                    sawPins = true;
                    check(fieldValue.kind == Node::Mapping, "pins is not a mapping");
                    std::vector<std::string> pinKeys;
                    for (const auto& [pinKey, net] : fieldValue.entries) {
                        pinKeys.push_back(textOf(pinKey));
                        flat.pins[pinKeys.back()] = textOf(net);
                    }
                    checkKeyOrder(pinKeys, "pins of " + shown(refs.back()));
                }
            }
            check(sawPins, "component " + shown(refs.back()) + " has no pins");
        }
        checkKeyOrder(refs, "components");

        const Node& nets = root.entries[1].value;
        check(nets.kind == Node::Mapping, "nets is not a mapping");
        std::vector<std::string> names;
        for (const auto& [key, value] : nets.entries) {
            names.push_back(textOf(key));
            check(value.kind == Node::Sequence, "net " + shown(names.back()) + " is not a sequence");
            auto& list = doc.nets[names.back()];
            for (const Node& item : value.items) list.push_back(textOf(item));
        }
        checkKeyOrder(names, "nets");
        return doc;
    }

private:
    void check(bool holds, const std::string& problem) {
        if (!holds) problems.push_back(problem);
    }

    // The text of a scalar: checks that it reads as a string, decodes binary scalars.
    std::string textOf(const Node& node, bool isDepop = false) {
        check(node.kind == Node::Scalar, "a node that should be a scalar is not");
        if (node.tag == "tag:yaml.org,2002:binary") {
            std::optional<std::string> bytes = decodeBase64(node.value);
            check(bytes.has_value(), "bad base64: " + shown(node.value));
            check(!(bytes && isValidUtf8(*bytes)), "UTF-8 text written as binary: " + shown(bytes.value_or("")));
            return bytes.value_or("");
        }
        check(node.tag.empty(), "tag " + shown(node.tag) + " on " + shown(node.value));
        // YAML 1.1 and 1.2 readers read U+2028 and U+2029 alike only as escapes.
        const bool separator = node.value.find("\xE2\x80\xA8") != std::string::npos ||
                               node.value.find("\xE2\x80\xA9") != std::string::npos;
        check(!separator || node.style == YAML_DOUBLE_QUOTED_SCALAR_STYLE,
              "U+2028 or U+2029 outside double quotes: " + shown(node.value));
        if (node.style == YAML_PLAIN_SCALAR_STYLE) {
            if (isDepop) {
                check(node.value == "true", "depop is " + shown(node.value));
            } else {
                check(!hasMeaningOfItsOwn(node.value), "plain scalar with a meaning of its own: " + shown(node.value));
                if (rules_ == PlainRules::DocumentAndYaml11) {
                    check(!resolvesToNonString(node.value), "plain scalar read as no string: " + shown(node.value));
                }
            }
        } else {
            check(!isDepop, "depop must be the plain word true");
        }
        return node.value;
    }

    // The keys of a mapping must come in key order.
    void checkKeyOrder(const std::vector<std::string>& keys, const std::string& what) {
        std::vector<std::string_view> sorted(keys.begin(), keys.end());
        sortInKeyOrder(sorted);
        check(std::equal(sorted.begin(), sorted.end(), keys.begin(), keys.end()), "keys of " + what + " out of order");
    }

    PlainRules rules_;
};

// Digits, then whether their value fits `limit`.
bool fitsMagnitude(const std::string& digits, unsigned base, unsigned __int128 limit) {
    unsigned __int128 value = 0;
    for (char c : digits) {
        const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        value = value * base + d;
        if (value > limit) return false;
    }
    return true;
}

bool finiteDouble(const std::string& text) { return std::isfinite(std::strtod(text.c_str(), nullptr)); }

bool isValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

bool hasMeaningOfItsOwn(const std::string& text) {
    static const std::set<std::string> kWords = {
        "", "~", "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", ".nan", ".NaN", ".NAN",
        ".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF", "y", "Y", "yes", "Yes", "YES",
        "n", "N", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF"};
    if (kWords.count(text) != 0) return true;
    if (text[0] == '.') {
        static const std::regex kFraction("\\.[0-9](_?[0-9])*([eE][-+]?[0-9](_?[0-9])*)?");
        return std::regex_match(text, kFraction) && finiteDouble(withoutUnderscores(text));
    }
    if (!(text[0] >= '0' && text[0] <= '9') && text[0] != '+' && text[0] != '-') return false;

    static const std::string kTime = "([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})([.,][0-9]+)?";
    static const std::regex kTimestamp("([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(([Tt])" + kTime +
                                       "(Z|[-+][0-9]{2}:[0-9]{2})| " + kTime + ")?");
    std::smatch m;
    if (std::regex_match(text, m, kTimestamp) &&
        isValidDate(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]))) {
        if (!m[4].matched) return true;
        const int first = m[5].matched ? 6 : 11;  // the groups of the time after "T" or after " "
        if (std::stoi(m[first]) <= 23 && std::stoi(m[first + 1]) <= 59 && std::stoi(m[first + 2]) <= 59) return true;
    }

    const std::string plain = withoutUnderscores(text);
    static const std::regex kInteger("([-+]?)(0[xX]([0-9a-fA-F]+)|0[oO]([0-7]+)|0[bB]([01]+)|(0[0-7]+)|([0-9]+))");
    static constexpr unsigned __int128 kSigned = (static_cast<unsigned __int128>(1) << 63) - 1;
    static constexpr unsigned __int128 kUnsigned = (static_cast<unsigned __int128>(1) << 64) - 1;
    if (std::regex_match(plain, m, kInteger)) {
        const unsigned __int128 limit = m[1] == "-" ? kSigned + 1 : m[1] == "+" ? kSigned : kUnsigned;
        if (m[3].matched && fitsMagnitude(m[3], 16, limit)) return true;
        if (m[4].matched && fitsMagnitude(m[4], 8, limit)) return true;
        if (m[5].matched && fitsMagnitude(m[5], 2, limit)) return true;
        // "0" and octal digits are decimal digits too: either reading may fit.
        if (m[6].matched && (fitsMagnitude(m[6].str().substr(1), 8, limit) || fitsMagnitude(m[6], 10, limit))) {
            return true;
        }
        if (m[7].matched && fitsMagnitude(m[7], 10, limit)) return true;
    }
    static const std::regex kFloat("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
    if (std::regex_match(plain, kFloat) && finiteDouble(plain)) return true;
    static const std::regex kSignedBinaryOrOctal("0(b[-+][01]+|o[-+][0-7]+)");
    if (std::regex_match(plain, kSignedBinaryOrOctal)) {
        const unsigned __int128 limit = plain[2] == '-' ? kSigned + 1 : kSigned;
        if (fitsMagnitude(plain.substr(3), plain[1] == 'b' ? 2 : 8, limit)) return true;
    }
    static const std::regex kSexagesimal("[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\\.[0-9_]*)?");
    return text.find(':') != std::string::npos && std::regex_match(text, kSexagesimal);
}

bool resolvesToNonString(const std::string& text) { return resolvedByAReader(text); }

ReadBack readBack(const std::string& yaml, PlainRules rules) {
    ReadBack result;
    std::string error;
    const std::optional<Node> root = parseDocument(yaml, error);
    if (!root) {
        result.problems.push_back("libyaml: " + error);
        return result;
    }
    Flattener flattener(rules);
    result.document = flattener.flatten(*root);
    result.problems = std::move(flattener.problems);
    if (yaml.find("\xE2\x80\xA8") != std::string::npos || yaml.find("\xE2\x80\xA9") != std::string::npos) {
        result.problems.push_back("U+2028 or U+2029 written as it is, not escaped");
    }
    return result;
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& problem : problems) out += problem + "\n";
    return out;
}

std::string Board::itemText(const std::string& item) {
    return item.find('-') == std::string::npos ? item + "-" : item;
}

FlatDocument Board::expected() const {
    FlatDocument doc;
    for (const auto& [ref, c] : components) {
        FlatComponent& f = doc.components[std::string(ref)];
        f.desc = c.Desc;
        f.id = c.ID;
        f.intId = c.IntID;
        f.depop = c.Depop;
        for (const auto& [key, net] : c.Pins) f.pins[std::string(key)] = net;
    }
    for (const auto& [name, items] : nets) {
        std::vector<std::string>& out = doc.nets[name];
        for (const std::string& item : items) out.push_back(itemText(item));
    }
    return doc;
}

std::string Board::document() const {
    // The board's nets first, then every other net name that a pin value names: those are in the
    // table but not in the document's "nets".
    NetTable table;
    for (const auto& [name, items] : nets) {
        table.startNet(name);
        for (const std::string& item : items) {
            const std::size_t dash = item.rfind('-');
            if (dash == std::string::npos) {
                table.addPin(item, "");
            } else {
                table.addPin(std::string_view(item).substr(0, dash), std::string_view(item).substr(dash + 1));
            }
        }
    }
    const std::size_t listed = table.size();
    for (const auto& [ref, c] : components) {
        for (const auto& [key, net] : c.Pins) {
            if (table.find(net) == TextIndex::kNone) table.startNet(net);
        }
    }

    Schematic s;
    s.Nets = &table;
    std::vector<std::string_view> names(table.names().begin(), table.names().begin() + static_cast<std::ptrdiff_t>(listed));
    const std::vector<uint32_t> netOrder = keyOrderPermutation(names);
    s.NetOrder = netOrder;
    std::vector<std::string_view> refs;
    for (const auto& entry : components) refs.push_back(entry.first);
    for (uint32_t at : keyOrderPermutation(refs)) {
        const auto& [ref, c] = components[at];
        Component& out = s.Components.emplace_back();
        out.Designator = ref;
        out.Desc = c.Desc;
        out.ID = c.ID;
        out.IntID = c.IntID;
        out.Depop = c.Depop;
        out.FirstPin = static_cast<uint32_t>(s.Pins.size());
        out.PinCount = static_cast<uint32_t>(c.Pins.size());
        std::vector<std::string_view> keys;
        for (const auto& pin : c.Pins) keys.push_back(pin.first);
        for (uint32_t k : keyOrderPermutation(keys)) s.Pins.push_back(ComponentPin(c.Pins[k].first, table.find(c.Pins[k].second)));
    }
    return schematicDocument(s);
}

}  // namespace wirebrief::testing
