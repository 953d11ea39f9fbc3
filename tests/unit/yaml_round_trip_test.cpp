// The document read back by an independent YAML parser (libyaml) must give the tables it was
// written from, with every scalar a string: quoted where a plain scalar would be read as
// something else, and binary scalars decoding to the original bytes.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "unit/support/yaml_read_back.h"

namespace wirebrief {
namespace {

using testing::Board;

// ---- Boards made of hostile texts ------------------------------------------------------------

const std::string LS = "\xE2\x80\xA8";
// LS and PS are U+2028 and U+2029 in UTF-8, line breaks to YAML 1.1 readers and ordinary
// characters to 1.2 ones.
const std::string PS = "\xE2\x80\xA9";

// Texts grouped by what they could provoke in a reader. They come back without duplicates, in the
// order of first appearance, because the tests use them as keys of components and nets.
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
    // Adds the control characters 0x01 to 0x1F. NUL is in the list above, built with an explicit
    // length since a C string would end at it. The line feed is there too, one of the duplicates
    // removed below.
    for (char c = 1; c < 0x20; ++c) texts.push_back(std::string(1, c));
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (std::string& text : texts) {
        // insert copies the text into the set, so moving the original afterwards is fine.
        if (seen.insert(text).second) unique.push_back(std::move(text));
    }
    return unique;
}

// Writes the board, parses the text and compares the result with the board's own tables. The
// document goes into the failure message, as the cause is usually visible there.
void expectRoundTrip(const Board& board) {
    const std::string document = board.document();
    const testing::ReadBack back = testing::readBack(document);
    // Must be fatal, because the optional is dereferenced below. It leaves this helper and not the
    // calling test, which goes on unless it checks for failures.
    ASSERT_TRUE(back.document.has_value()) << testing::joinProblems(back.problems) << document;
    EXPECT_TRUE(back.problems.empty()) << testing::joinProblems(back.problems) << document;
    EXPECT_EQ(*back.document, board.expected()) << document;
}

TEST(YamlRoundTrip, EveryHostileTextAsKeyValueAndItem) {
    const std::vector<std::string> texts = hostileTexts();
    Board board;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        testing::BoardComponent c;
        c.Desc = board.keep(texts[i]);
        // Offsets 1, 2, 3 and 5 with wrap-around set different texts side by side, while over the
        // loop each text still serves in each of these places.
        c.ID = board.keep(texts[(i + 1) % texts.size()]);
        c.IntID = board.keep(texts[(i + 2) % texts.size()]);
        c.Depop = i % 2 == 0;
        c.Pins.emplace_back(board.keep(texts[i]), board.keep(texts[(i + 3) % texts.size()]));
        // The suffix keeps the second pin key different from the first. The empty text gets one
        // pin.
        if (!texts[i].empty()) c.Pins.emplace_back(board.keep(texts[i] + "#2"), board.keep(texts[i]));
        board.components.emplace_back(board.keep(texts[i]), std::move(c));
        // The same item stands first and last, so a repeated item has to survive the round trip.
        board.nets[texts[i]] = {texts[i], texts[(i + 5) % texts.size()], texts[i]};
    }
    // A net without items under a key that is not UTF-8; three 0xFF bytes are not among the texts,
    // so no net is replaced.
    board.nets[std::string(3, '\xFF')] = {};
    expectRoundTrip(board);
}

TEST(YamlRoundTrip, RandomBoardsOfHostileTexts) {
    const std::vector<std::string> texts = hostileTexts();
    // A fixed seed, so a round that fails does so again on the next run.
    std::mt19937 random(42);
    // Joins one to three texts, which yields combinations the list lacks: "a:" and " a" become "a:
    // a", which looks like a mapping.
    auto randomText = [&] {
        std::string text = texts[random() % texts.size()];
        const unsigned more = random() % 3;
        for (unsigned i = 0; i < more; ++i) text += texts[random() % texts.size()];
        return text;
    };
    for (int round = 0; round < 150; ++round) {
        Board board;
        // A set, so the references are unique; drawing goes on until it holds the wanted number, 0
        // to 7. The pin keys below are drawn the same way.
        std::set<std::string> refs;
        const unsigned componentCount = random() % 8;
        while (refs.size() < componentCount) refs.insert(randomText());
        for (const std::string& ref : refs) {
            testing::BoardComponent c;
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
        // emplace leaves the map as it is when the name is taken, so the loop counts the nets and
        // not the attempts.
        while (board.nets.size() < netCount) {
            std::vector<std::string> list(random() % 4);
            for (std::string& item : list) item = randomText();
            board.nets.emplace(randomText(), std::move(list));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expectRoundTrip(board);
        // Stops at the first bad round, so the output holds one board; the trace above names its
        // round.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

}  // namespace
}  // namespace wirebrief
