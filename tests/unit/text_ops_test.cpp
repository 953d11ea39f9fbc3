#include <gtest/gtest.h>

#include "readers/text_ops.h"

namespace wirebrief {
namespace {

TEST(TrimText, RemovesUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\n\v\f\r x \r\n", "x"},
        {"\xC2\x85x\xC2\xA0", "x"},                        // U+0085, U+00A0
        {"\xE3\x80\x80x\xE2\x80\xAF\xE2\x80\xA9", "x"},    // U+3000, U+202F, U+2029
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                // U+200B is no white space
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                // U+FEFF neither
        {" \xB5 ", "\xB5"},                                // an invalid byte is kept
        {"\xA0", "\xA0"},                                  // a lone continuation byte is no U+00A0
        {"\xC2", "\xC2"},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimText(c.in), c.out) << c.in;
}

TEST(LowerCase, SimpleMappingAndInvalidBytes) {
    EXPECT_EQ(lowerCase("TRUE"), "true");
    EXPECT_EQ(lowerCase("True\xB5"), "true\xB5");
    EXPECT_EQ(lowerCase("\xC3\x84\xCE\xA9"), "\xC3\xA4\xCF\x89");  // Ä Ω
    EXPECT_EQ(lowerCase("\xE2\x84\xAA"), "k");                     // KELVIN SIGN
}

TEST(IsTrueText, TrimsAndLowerCases) {
    for (const char* yes : {"true", "TRUE", "True", " tRuE \r", "\xC2\xA0true"}) EXPECT_TRUE(isTrueText(yes)) << yes;
    for (const char* no : {"yes", "1", "false", "", "X", "t rue"}) EXPECT_FALSE(isTrueText(no)) << no;
}

TEST(CountByte, EveryPositionOfTheWords) {
    // Matches at every position of the eight-byte words and in the tail, next to bytes that differ
    // from the one counted only in their high bit or in one low bit.
    for (std::size_t length = 0; length < 40; ++length) {
        std::string text(length, '.');
        for (std::size_t i = 0; i < length; i += 3) text[i] = static_cast<char>(i % 2 ? 0xAE : '/');
        std::size_t expected = 0;
        for (char c : text) expected += c == '.';
        EXPECT_EQ(countByte(text, '.'), expected) << length;
        EXPECT_EQ(countRareByte(text, '.', 1000), expected) << length;
        EXPECT_EQ(countRareByte(text, '.', 2), std::min<std::size_t>(expected, 2)) << length;
    }
    EXPECT_EQ(countByte(std::string(17, '\0'), '\0'), 17u);
    EXPECT_EQ(countByte(std::string(17, '\xFF'), '\xFF'), 17u);
    EXPECT_EQ(countByte("a,b,,c", ','), 3u);
    EXPECT_EQ(countRareByte(std::string(17, '\0'), '\0', 100), 17u);
    EXPECT_EQ(countRareByte("", ',', 100), 0u);
}

TEST(SplitText, KeepsEmptyPieces) {
    using V = std::vector<std::string_view>;
    auto split = [](std::string_view text) {
        V pieces;
        forEachPiece(text, ',', [&](std::string_view piece) { pieces.push_back(piece); });
        return pieces;
    };
    EXPECT_EQ(split(""), V{""});
    EXPECT_EQ(split("a"), V{"a"});
    EXPECT_EQ(split(",a,,b,"), (V{"", "a", "", "b", ""}));
}

}  // namespace
}  // namespace wirebrief

namespace wirebrief {
namespace {

// isTrueText takes a shortcut; it must agree with lower-casing the trimmed text.
TEST(IsTrueText, AgreesWithLowerCasing) {
    const char* texts[] = {"true", "TRUE", "tRUE", " true ", "true\xC2\xA0", "\xC4\xB0", "tru\xC3\xA9",
                           "TRU\xC3\x89", "true!", "\xE2\x84\xAAtrue", "tr ue", "", "t", "truetrue", "\xB5true"};
    for (const char* text : texts) {
        EXPECT_EQ(isTrueText(text), lowerCase(trimText(text)) == "true") << text;
    }
}

}  // namespace
}  // namespace wirebrief
