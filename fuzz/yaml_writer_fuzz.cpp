// Random boards through the document writer, read back with libyaml: the tables come back
// equal, every scalar a string, U+2028 and U+2029 only as escapes in double quotes, keys in key
// order.
//
// The input is split at 0xFF bytes. The first piece is the board's shape, read a byte at a
// time (0 once it runs out): the number of components, then for each a byte of flags (bit 0
// description, 1 part number, 2 internal id, 3 depopulated, bits 4-7 the number of pins), then
// the number of nets and, for each, the number of its items. Every other piece is a text, taken
// in turn for references, fields, pin keys, net names and items (round and round; the empty text
// when there is none). Inside a text, 0xFE and the byte after it stand for one of the snippets
// below (a line break, U+2028, a word of its own meaning, the 0xFF byte...). Texts are cut at
// 1024 bytes: far past the writer's own thresholds (long keys from 129 bytes, binary blocks
// from 70 characters of encoding), and short enough for the std::regex of the checker.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "schematic/scalar_meaning.h"
#include "schematic/yaml_document.h"
#include "schematic/yaml_scalar.h"
#include "unit/support/yaml_read_back.h"
#include "unit/support/yaml_resolvers.h"

namespace {

using namespace wirebrief;
using wirebrief::testing::Board;

constexpr std::size_t kMaxText = 1024;

const std::vector<std::string>& snippets() {
    static const std::vector<std::string> list = {
        "\n", "\r", "\r\n", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85", std::string(1, '\0'), "\t", " ",
        "\xFF", "\xFE", "\xB5", "\xEF\xBB\xBF", "\xED\xA0\x80", "true", "No", "~", "null", "0x1F", "0o17",
        "1_000", "1:20", ".inf", "-.5e3", "2024-01-15", "2024-01-15 10:20:30", "---", "...", "- ", "? ",
        ": ", " #", "#", "'", "\"", "\\", "|", ">", "!", "&", "*", "%", "@", "`", "{", "[", ",",
        std::string(129, 'k'), std::string(128, 'k'), std::string(60, '\xFA')};
    return list;
}

std::string decodeText(std::string_view piece) {
    std::string text;
    for (std::size_t i = 0; i < piece.size() && text.size() < kMaxText; ++i) {
        if (static_cast<unsigned char>(piece[i]) == 0xFE && i + 1 < piece.size()) {
            text += snippets()[static_cast<unsigned char>(piece[++i]) % snippets().size()];
        } else {
            text.push_back(piece[i]);
        }
    }
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) {
        std::string_view input(reinterpret_cast<const char*>(data), size);
        std::size_t end = input.find('\xFF');
        shape_ = input.substr(0, end);
        while (end != std::string_view::npos) {
            input = input.substr(end + 1);
            end = input.find('\xFF');
            texts_.push_back(decodeText(input.substr(0, end)));
        }
    }

    unsigned byte() {
        return shapeAt_ < shape_.size() ? static_cast<unsigned char>(shape_[shapeAt_++]) : 0;
    }

    std::string text() {
        if (texts_.empty()) return {};
        return texts_[textAt_++ % texts_.size()];
    }

private:
    std::string_view shape_;
    std::size_t shapeAt_ = 0;
    std::vector<std::string> texts_;
    std::size_t textAt_ = 0;
};

[[noreturn]] void failWith(const std::string& what, const std::string& document) {
    std::fprintf(stderr, "%s\n--- document\n%s\n", what.c_str(), document.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    Board board;
    std::vector<std::string_view> references;
    const unsigned components = input.byte() % 9;
    for (unsigned c = 0; c < components; ++c) {
        const unsigned flags = input.byte();
        testing::BoardComponent component;
        std::string_view reference = board.keep(input.text());
        if (flags & 1) component.Desc = board.keep(input.text());
        if (flags & 2) component.ID = board.keep(input.text());
        if (flags & 4) component.IntID = board.keep(input.text());
        component.Depop = (flags & 8) != 0;
        std::vector<std::string_view> keys;
        for (unsigned p = 0; p < (flags >> 4) % 6; ++p) {
            std::string_view key = board.keep(input.text());
            std::string_view net = board.keep(input.text());
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;  // keys are unique
            keys.push_back(key);
            component.Pins.emplace_back(key, net);
        }
        if (std::find(references.begin(), references.end(), reference) != references.end()) continue;
        references.push_back(reference);
        board.components.emplace_back(reference, std::move(component));
    }
    const unsigned nets = input.byte() % 7;
    for (unsigned n = 0; n < nets; ++n) {
        std::string name = input.text();
        std::vector<std::string> items(input.byte() % 5);
        for (std::string& item : items) item = input.text();
        board.nets.emplace(std::move(name), std::move(items));
    }

    // Which texts the writer takes for something other than a string, against the rule written
    // out independently for the checker: the document's own words and numbers, and whatever the
    // YAML readers' implicit resolvers match (their regular expressions, in RE2).
    auto sameMeaning = [](const std::string& text) {
        if (hasOwnMeaning(text) != (testing::hasMeaningOfItsOwn(text) || testing::resolvedByAReader(text))) {
            failWith("the writer and the checker disagree on the meaning of \"" + text + "\"", "");
        }
    };
    for (const std::string& text : board.storage) sameMeaning(text);
    for (const auto& [name, items] : board.nets) {
        sameMeaning(name);
        for (const std::string& item : items) sameMeaning(Board::itemText(item));
    }

    // No plain scalar may have a meaning of its own, by the document's rule or to a reader.
    const std::string document = board.document();
    const testing::ReadBack back = testing::readBack(document, testing::PlainRules::DocumentAndYaml11);
    if (!back.problems.empty()) failWith(testing::joinProblems(back.problems), document);
    if (!back.document || *back.document != board.expected()) failWith("the tables differ", document);

    return 0;
}
