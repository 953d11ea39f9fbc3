// Documents for the reader differential test (reader_differential.py): boards of hostile texts and
// of the texts of the writer's fuzz corpus, written by the document writer, each next to the
// tables it must read back as. yaml-cpp reads every document back here; the Python and
// JavaScript readers read them in reader_differential.py.
//
//   yaml_reader_documents --out DIR [--corpus DIR]
//
// Writes DIR/NNNN.yaml (the document) and DIR/NNNN.json (the tables, every text as the hex of
// its bytes) for each board, then prints one line per text that yaml-cpp gives back differently
// and exits with 1 if there was any.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "schematic/yaml_document.h"
#include "unit/support/yaml_read_back.h"

namespace {

using namespace wirebrief;
namespace fs = std::filesystem;

// ---- Boards and the one place that knows the writer's record -------------------------------------

struct Part {
    std::string desc, id, intId;
    bool depop = false;
    std::map<std::string, std::string> pins;
};

struct TextBoard {
    std::map<std::string, Part> parts;
    std::map<std::string, std::vector<std::string>> nets;
};

// The writer lays out a net's items as designator, "-" and pin: an item text without a "-" is
// written with one at its end, so the boards hold their items that way from the start.
void holdItemsAsWritten(TextBoard& board) {
    for (auto& [name, items] : board.nets) {
        for (std::string& item : items) item = testing::Board::itemText(item);
    }
}

std::string writeBoard(const TextBoard& board) {
    testing::Board written;
    for (const auto& [ref, part] : board.parts) {
        testing::BoardComponent c;
        c.Desc = part.desc;
        c.ID = part.id;
        c.IntID = part.intId;
        c.Depop = part.depop;
        for (const auto& [key, net] : part.pins) c.Pins.emplace_back(key, net);
        written.components.emplace_back(ref, std::move(c));
    }
    written.nets = board.nets;
    return written.document();
}

// ---- The texts ---------------------------------------------------------------------------------

const std::string LS = "\xE2\x80\xA8";
const std::string PS = "\xE2\x80\xA9";

// Every resolver's edges: words, signs, "_", prefixes, sexagesimal, points, exponents, every
// timestamp separator and zone, and texts next to them that stay strings.
std::vector<std::string> hostileTexts() {
    return {
        // Words.
        "", "~", "null", "Null", "NULL", "nULL", "true", "True", "TRUE", "tRUE", "false", "False", "FALSE", "y",
        "Y", "yes", "Yes", "YES", "yES", "n", "N", "no", "No", "NO", "on", "On", "ON", "oN", "off", "Off", "OFF",
        ".nan", ".NaN", ".NAN", "NaN", "nan", ".inf", ".Inf", ".INF", "+.inf", "-.Inf", "+.INF", "inf", "-inf",
        "=", "==", "<<", "<", "<<<", "< <", "=a", "~a", "~RST",
        // Integers: signs, "_", prefixes, lengths.
        "0", "00", "-0", "+0", "1", "-1", "+1", "0603", "0805", "09", "089", "0_7", "0_8", "1_000", "1__0",
        "1_", "_1", "_", "-_", "+_", "-__1", "+1_", "0_", "0b", "0b1", "0b_", "0b1_", "0b_1", "0b2", "-0b101",
        "0B101", "0o", "0o7", "0o8", "0o_7", "0o7_", "+0o17", "0O17", "0x", "0x1F", "0x_F", "0xF_", "-0x1f",
        "0X1F", "0xG", "0b-101", "0o+17", "0x-1", "123456789012345678901234567890", std::string(400, '9'),
        "18446744073709551615", "18446744073709551616", "-9223372036854775809", "0x10000000000000000",
        "+0xFFFFFFFFFFFFFFFF",
        // Sexagesimal.
        "1:20", "0:20", "1:2:3", "12:30:45", "-1:20", "+1:20", "1:20.5", "1:20.", "1:20._", "1_0:5", "1:60",
        "1:6_", "1:", ":1", "1::2", "190:20:30", "1:5:", "a1:20",
        // Floats.
        "1.", "1._", "1.5", "-1.5", "+1.5", "1.5e3", "1.5e+3", "1.5E-3", "1.e5", "1.e+5", "1e3", "1E3", "1e+3",
        "-1e3", "1_e3", "1e_3", "1e3_", "1e", "1.5e", ".5", ".5_", "._5", "._", ".", "..", ".e3", "-.5", "+.5",
        "-._", ".5e3", ".5e+3", ".5E-3", "-.5e3", "-.5e+3", ".5_e3", ".5e3_3", "1.2.3", "1e309", "1.8e308",
        "-1e400", ".5e999", "1e-999", "1,5", "3.3V", "1.5 V", "1.5.", "1-5V", "+3V3", "-12V", "1A", "10K",
        // Timestamps: every separator and zone form.
        "2024-01-15", "2024-1-15", "2024-01-5", "2024-1-5", "2024-001-15", "12024-01-15", "2024-01-15T10:20:30",
        "2024-01-15t10:20:30", "2024-01-15 10:20:30", "2024-01-15   10:20:30", "2024-01-15T10:20:30Z",
        "2024-01-15T10:20:30.5", "2024-01-15T10:20:30.", "2024-01-15T10:20:30,5", "2024-01-15T10:20:30 Z",
        "2024-01-15T10:20:30   Z", "2024-01-15   10:20:30Z", "2024-01-15T10:20:30+01", "2024-01-15T10:20:30-5",
        "2024-01-15T10:20:30+01:00", "2024-01-15 10:20:30 +01:00", "2024-01-15T10:20:30+1:00",
        "2024-01-15T10:20:30+01:0", "2024-01-15T1:20:30Z", "2024-01-15T10:2:30Z", "2024-01-15T10:20:3Z",
        "2024-01-15T10:20:30z", "2024-01-15T10:20:30ZZ", "2024-01-15T", "2024-01-15 ", "2024-1-5 1:20:30",
        "2024-01-15T10:20:30.5 +01:00", "2024-01-15T24:00:00Z", "2024-01-15T99:99:99",
        "2023-02-29", "2024-02-29", "2024-13-01", "2024-04-31", "2024-00-10", "2024-01-00", "0000-00-00",
        "9999-99-99", "2024-01-15x", "2024/01/15", "24-01-15",
        // Strings that look a little like the above.
        "R1", "C10", "U1-5", "N$2", "GND", "VCC", "+3V3", "N/A", "RES 10K 1%", "CAP 100nF 50V X7R",
        "MCU: 32-bit", "a: b", "a #b", "#a", "- a", "? a", "---", "...", "--- a", "'", "\"", "\\", "!a",
        "&a", "*a", "|", ">", "%", "@a", "`a", " a", "a ", "a\tb", "a\nb", "a\nb\n", "\n", " a\nb",
        "\xC2\xB5" "F", "\xCE\xA9", "a\rb", "a\xC2\x85" "b", "\xEF\xBB\xBF" "a",
        "\xF0\x9F\x98\x80", std::string("\0", 1), "\x7F",
        // U+2028 and U+2029: first, inside, last, next to spaces and indicators, with line feeds
        // (texts that would be literal blocks), in long keys.
        LS, PS, LS + PS, LS + "a", PS + "a", "a" + LS, "a" + PS, "a" + LS + "b", "a" + PS + "b",
        "a" + LS + LS + "b", " " + LS, LS + " ", " " + LS + "a", "a " + LS + " b", "a" + LS + "   b",
        "a" + PS + "  ", LS + "- a", LS + "---", "a" + LS + "--- b", "a" + LS + "... b", "a" + LS + "#b",
        "a:" + LS, "#" + PS, "'" + LS + "'", "\"" + PS, "a" + LS + "\tb", "1" + LS, LS + "1", "y" + PS,
        "\xC2\xB5" + LS + "\xCE\xA9", "a\n" + LS + "b", "a" + LS + "\nb", "a\nb" + LS, "a\nb" + LS + PS,
        "a\n" + LS, LS + "a\nb", " " + LS + "\na", "a\n" + LS + " b\n", "a\n\n" + PS, "a\n " + PS + "\n\n",
        std::string(130, 'k') + LS, LS + std::string(130, 'k'), std::string(64, 'k') + LS + " " + std::string(64, 'k'),
        std::string(70, 'k') + "\n" + PS + std::string(70, 'k'),
        // Not UTF-8.
        "\xB5", "10\xB5" "F", std::string(52, '\xFA'),
        // Long keys.
        std::string(129, 'k'), std::string(129, '1'),
    };
}

// The texts of a fuzz input of the writer's target: the pieces between its 0xFF separators and
// its 0xFE escapes (the escaped snippets are in the hostile table already).
std::vector<std::string> corpusTexts(const std::string& input) {
    std::vector<std::string> texts;
    std::size_t start = input.find('\xFF');
    if (start == std::string::npos) return texts;
    std::string piece;
    for (std::size_t i = start + 1; i <= input.size(); ++i) {
        const bool end = i == input.size();
        const unsigned char b = end ? 0xFF : static_cast<unsigned char>(input[i]);
        if (b == 0xFF || b == 0xFE) {
            texts.push_back(piece.substr(0, 1024));
            piece.clear();
            if (b == 0xFE) ++i;  // the snippet's number
        } else {
            piece.push_back(static_cast<char>(b));
        }
    }
    return texts;
}

// One board that holds the text everywhere a text can stand.
TextBoard boardOfOneText(const std::string& text, bool depop) {
    TextBoard board;
    Part& part = board.parts[text];
    part.desc = part.id = part.intId = text;
    part.depop = depop;
    part.pins[text] = text;
    part.pins[text + "#2"] = "N" + text;
    board.parts["R" + text].pins["1"] = text;
    board.nets[text] = {text, text};
    holdItemsAsWritten(board);
    return board;
}

// Texts in turn for references, fields, pin keys, net names and items.
TextBoard boardOfTexts(const std::vector<std::string>& texts) {
    TextBoard board;
    if (texts.empty()) return board;
    std::size_t at = 0;
    auto next = [&] { return texts[at++ % texts.size()]; };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Part& part = board.parts[next()];
        part.desc = next();
        part.id = next();
        if (i % 3 == 0) part.intId = next();
        part.depop = i % 4 == 0;
        for (int p = 0; p < 3; ++p) part.pins[next()] = next();
        std::vector<std::string>& items = board.nets[next()];
        for (int k = 0; k < 3; ++k) items.push_back(next());
    }
    holdItemsAsWritten(board);
    return board;
}

// ---- What some readers cannot give back -------------------------------------------------------

// Texts whose document form a reader cannot read back, whatever the writer does within the
// document's rules. A board that holds such a text is not given to that reader; every board of
// several texts also comes without them, so that the reader still sees the others.
//   next line: U+0085, written "\N"; yaml-cpp decodes that escape as the single byte 0x85.
//   binary key: a key that is not UTF-8. js-yaml refuses a tag on an implicit key ("!!binary
//     tQ==: ..."), and its mappings are objects whose keys are texts, not bytes.
//   binary block item: a list item of 52 bytes or more that is not UTF-8. yaml-cpp ends the list
//     at a tagged block scalar item ("- !!binary |").
enum Limit : unsigned {
    kNextLine = 1,
    kBinaryKey = 2,
    kBinaryBlockItem = 4,
};
constexpr unsigned kJsYamlLimits = kBinaryKey;
constexpr unsigned kYamlCppLimits = kNextLine | kBinaryBlockItem;

unsigned limitsOf(const std::string& text, bool key, bool item) {
    unsigned limits = 0;
    if (text.find("\xC2\x85") != std::string::npos) limits |= kNextLine;
    const bool binary = !isValidUtf8(text);
    if (binary && key) limits |= kBinaryKey;
    if (binary && item && text.size() >= 52) limits |= kBinaryBlockItem;
    return limits;
}

unsigned limitsOf(const TextBoard& board) {
    unsigned limits = 0;
    for (const auto& [ref, part] : board.parts) {
        limits |= limitsOf(ref, true, false) | limitsOf(part.desc, false, false) | limitsOf(part.id, false, false) |
                  limitsOf(part.intId, false, false);
        for (const auto& [key, net] : part.pins) limits |= limitsOf(key, true, false) | limitsOf(net, false, false);
    }
    for (const auto& [name, items] : board.nets) {
        limits |= limitsOf(name, true, false);
        for (const std::string& item : items) limits |= limitsOf(item, false, true);
    }
    return limits;
}

std::string readersOf(unsigned limits) {
    std::string out = "[";
    if ((limits & kJsYamlLimits) != 0) out += "\"js-yaml\"";
    if ((limits & kYamlCppLimits) != 0) out += std::string(out.size() > 1 ? ", " : "") + "\"yaml-cpp\"";
    return out + "]";
}

// ---- Expected tables as JSON ---------------------------------------------------------------------

std::string hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out + "\"";
}

// The tables, and the readers the board is not for ("skip").
std::string expectedJson(const TextBoard& board) {
    std::string out = "{\"skip\": " + readersOf(limitsOf(board)) + ", \"components\": {";
    bool firstPart = true;
    for (const auto& [ref, part] : board.parts) {
        out += (firstPart ? "" : ", ") + hex(ref) + ": {";
        firstPart = false;
        std::vector<std::string> fields;
        if (!part.desc.empty()) fields.push_back("\"desc\": " + hex(part.desc));
        if (!part.id.empty()) fields.push_back("\"id\": " + hex(part.id));
        if (part.depop) fields.push_back("\"depop\": true");
        if (!part.intId.empty()) fields.push_back("\"internal_id\": " + hex(part.intId));
        std::string pins = "\"pins\": {";
        bool firstPin = true;
        for (const auto& [key, net] : part.pins) {
            pins += (firstPin ? "" : ", ") + hex(key) + ": " + hex(net);
            firstPin = false;
        }
        fields.push_back(pins + "}");
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? ", " : "") + fields[i];
        out += "}";
    }
    out += "}, \"nets\": {";
    bool firstNet = true;
    for (const auto& [name, items] : board.nets) {
        out += (firstNet ? "" : ", ") + hex(name) + ": [";
        firstNet = false;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + hex(items[i]);
        out += "]";
    }
    return out + "}}\n";
}

// ---- yaml-cpp ----------------------------------------------------------------------------------

// The text of a scalar node as yaml-cpp gives it: the scalar itself, or for a "!!binary" scalar
// the bytes it encodes.
std::string textOf(const YAML::Node& node) {
    if (node.Tag() == "tag:yaml.org,2002:binary") {
        const std::vector<unsigned char> bytes = YAML::DecodeBase64(node.Scalar());
        return std::string(bytes.begin(), bytes.end());
    }
    return node.as<std::string>();
}

// The tables that yaml-cpp reads from the document, in the board's form.
TextBoard readWithYamlCpp(const std::string& document) {
    const YAML::Node root = YAML::Load(document);
    TextBoard board;
    for (const auto& entry : root["components"]) {
        Part& part = board.parts[textOf(entry.first)];
        for (const auto& field : entry.second) {
            const std::string name = field.first.as<std::string>();
            if (name == "desc") part.desc = textOf(field.second);
            if (name == "id") part.id = textOf(field.second);
            if (name == "internal_id") part.intId = textOf(field.second);
            if (name == "depop") part.depop = field.second.as<bool>();
            if (name == "pins") {
                for (const auto& pin : field.second) part.pins[textOf(pin.first)] = textOf(pin.second);
            }
        }
    }
    for (const auto& entry : root["nets"]) {
        std::vector<std::string>& items = board.nets[textOf(entry.first)];
        for (const auto& item : entry.second) items.push_back(textOf(item));
    }
    return board;
}

std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 80)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return text.size() > 80 ? out + "..." : out;
}

// The differences between what a board holds and what yaml-cpp read, one line each.
std::vector<std::string> differences(const TextBoard& want, const TextBoard& got) {
    std::vector<std::string> out;
    auto differ = [&](const std::string& where, const std::string& a, const std::string& b) {
        if (a != b) out.push_back(where + ": [" + shown(a) + "] came back as [" + shown(b) + "]");
    };
    std::set<std::string> refs;
    for (const auto& [ref, part] : want.parts) refs.insert(ref);
    for (const auto& [ref, part] : got.parts) refs.insert(ref);
    for (const std::string& ref : refs) {
        const auto w = want.parts.find(ref), g = got.parts.find(ref);
        if (w == want.parts.end() || g == got.parts.end()) {
            out.push_back("component key [" + shown(ref) + "] " + (w == want.parts.end() ? "appeared" : "went missing"));
            continue;
        }
        differ("desc of [" + shown(ref) + "]", w->second.desc, g->second.desc);
        differ("id of [" + shown(ref) + "]", w->second.id, g->second.id);
        differ("internal_id of [" + shown(ref) + "]", w->second.intId, g->second.intId);
        if (w->second.depop != g->second.depop) out.push_back("depop of [" + shown(ref) + "]");
        if (w->second.pins != g->second.pins) {
            for (const auto& [key, net] : w->second.pins) {
                const auto p = g->second.pins.find(key);
                if (p == g->second.pins.end()) {
                    out.push_back("pin key [" + shown(key) + "] of [" + shown(ref) + "] went missing");
                } else {
                    differ("pin [" + shown(key) + "] of [" + shown(ref) + "]", net, p->second);
                }
            }
            if (g->second.pins.size() > w->second.pins.size()) out.push_back("pins of [" + shown(ref) + "] gained keys");
        }
    }
    for (const auto& [name, items] : want.nets) {
        const auto g = got.nets.find(name);
        if (g == got.nets.end()) {
            out.push_back("net [" + shown(name) + "] went missing");
            continue;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            differ("item " + std::to_string(i) + " of net [" + shown(name) + "]", items[i],
                   i < g->second.size() ? g->second[i] : std::string("<missing>"));
        }
    }
    if (got.nets.size() != want.nets.size()) out.push_back("the nets differ in number");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir, corpusDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out") outDir = argv[i + 1];
        if (option == "--corpus") corpusDir = argv[i + 1];
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: %s --out DIR [--corpus DIR]\n", argv[0]);
        return 2;
    }
    fs::create_directories(outDir);

    std::vector<TextBoard> boards;
    auto addBoardsOfTexts = [&](const std::vector<std::string>& texts) {
        if (texts.empty()) return;
        boards.push_back(boardOfTexts(texts));
        std::vector<std::string> portable;
        for (const std::string& text : texts) {
            if (limitsOf(text, true, true) == 0) portable.push_back(text);
        }
        if (!portable.empty() && portable.size() < texts.size()) boards.push_back(boardOfTexts(portable));
    };
    const std::vector<std::string> texts = hostileTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) boards.push_back(boardOfOneText(texts[i], i % 2 == 0));
    addBoardsOfTexts(texts);
    if (!corpusDir.empty()) {
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(corpusDir)) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> pieces = corpusTexts(bytes);
            std::sort(pieces.begin(), pieces.end());
            pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
            addBoardsOfTexts(pieces);
        }
    }

    int failures = 0, skipped = 0;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04zu", i);
        const std::string document = writeBoard(boards[i]);
        std::ofstream(outDir / (std::string(name) + ".yaml"), std::ios::binary) << document;
        std::ofstream(outDir / (std::string(name) + ".json"), std::ios::binary) << expectedJson(boards[i]);
        if ((limitsOf(boards[i]) & kYamlCppLimits) != 0) {
            ++skipped;
            continue;
        }
        std::vector<std::string> problems;
        try {
            problems = differences(boards[i], readWithYamlCpp(document));
        } catch (const std::exception& error) {
            problems.push_back(std::string("cannot read the document: ") + error.what());
        }
        for (const std::string& problem : problems) std::printf("yaml-cpp %s.yaml: %s\n", name, problem.c_str());
        failures += problems.empty() ? 0 : 1;
    }
    std::printf("yaml-cpp: %zu documents (%d with texts it cannot read back left out), %d with differences\n",
                boards.size() - static_cast<std::size_t>(skipped), skipped, failures);
    return failures == 0 ? 0 : 1;
}
