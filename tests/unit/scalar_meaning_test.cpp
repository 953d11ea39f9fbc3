// The meaning classifier against the rule written out independently: the document's own words
// and numbers (hasMeaningOfItsOwn, std::regex) and the YAML readers' implicit resolvers
// (resolvedByAReader, the readers' regular expressions in RE2), over every short text of the
// characters that numbers, dates and words are made of, and over variations of timestamps.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "schematic/scalar_meaning.h"
#include "unit/support/yaml_read_back.h"
#include "unit/support/yaml_resolvers.h"

namespace wirebrief {
namespace {

bool reference(const std::string& text) {
    return testing::hasMeaningOfItsOwn(text) || testing::resolvedByAReader(text);
}

// Compares the classifier with the reference on each text; stops after a few disagreements.
void expectAgreement(const std::vector<std::string>& texts) {
    int shown = 0;
    for (const std::string& text : texts) {
        if (hasOwnMeaning(text) != reference(text)) {
            ADD_FAILURE() << "classifier says " << hasOwnMeaning(text) << " for [" << text << "]";
            if (++shown == 10) return;
        }
    }
}

TEST(ScalarMeaning, EveryShortTextOfNumberCharacters) {
    // Digits at the edges of their classes (binary, octal, decimal, hex), and every character
    // that a number, a sexagesimal number or a timestamp can hold besides.
    const std::string_view alphabet = "0179a_.:-+eExobTZ ";
    std::vector<std::string> texts = {""};
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> next;
        for (const std::string& stem : level) {
            for (char c : alphabet) next.push_back(stem + c);
        }
        texts.insert(texts.end(), next.begin(), next.end());
        level = std::move(next);
    }
    expectAgreement(texts);
}

TEST(ScalarMeaning, VariationsOfTimestampsAndNumbers) {
    const std::vector<std::string> stems = {
        "2024-01-15T10:20:30.5+01:00", "2024-1-5 1:20:30,25", "2024-01-15t10:20:30 Z", "2024-01-15\t10:20:30",
        "-1_2:3_4:56.7_8",             "+0b1_0",              "-0o7_7",                "0x_Fa_",
        "1_2.3_4e+5_6",                ".5_6E-7",             "-.inf",                 "123456789012345678901",
    };
    const std::string_view replacements = "0159_.:-+ \tTtZeEx,";
    std::vector<std::string> texts;
    for (const std::string& stem : stems) {
        texts.push_back(stem);
        for (std::size_t i = 0; i < stem.size(); ++i) {
            texts.push_back(stem.substr(0, i) + stem.substr(i + 1));
            texts.push_back(stem.substr(0, i));
            for (char c : replacements) {
                std::string changed = stem;
                changed[i] = c;
                texts.push_back(changed);
                texts.push_back(stem.substr(0, i) + c + stem.substr(i));
            }
        }
    }
    expectAgreement(texts);
}

TEST(ScalarMeaning, WordsAndTheirNeighbours) {
    const std::vector<std::string> texts = {
        "~",     "null", "Null",  "NULL",  "nULL", "true",  "True",   "TRUE",   "tRUE",  "false", "False", "FALSE",
        "y",     "Y",    "yes",   "Yes",   "YES",  "yES",   "n",      "N",      "no",    "No",    "NO",    "on",
        "On",    "ON",   "oN",    "off",   "Off",  "OFF",   ".nan",   ".NaN",   ".NAN",  ".nAN",  "nan",   ".inf",
        ".Inf",  ".INF", "+.inf", "-.Inf", "inf",  "-inf",  "=",      "==",     "<<",    "<",     "<<<",   "<<=",
        "~~",    "nul",  "yes!",  "trues", "Nope", "O",     "T",      "F",      ".",     "+",     "-",     "a",
    };
    expectAgreement(texts);
}

TEST(ScalarMeaning, LongNumbersHaveNoBound) {
    EXPECT_TRUE(hasOwnMeaning(std::string(400, '9')));             // an integer of any length
    EXPECT_TRUE(hasOwnMeaning("0x" + std::string(40, 'F')));
    EXPECT_TRUE(hasOwnMeaning("1" + std::string(400, '0') + ".5"));
    EXPECT_TRUE(hasOwnMeaning(std::string(100000, '7')));
    EXPECT_FALSE(hasOwnMeaning(std::string(100000, '7') + "A"));
    EXPECT_FALSE(hasOwnMeaning("0X" + std::string(40, 'F')));       // only in 64 bits
}

TEST(ScalarMeaning, OnlyTextsWithTheRightFirstCharacterCanHaveOne) {
    for (int b = 0; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        if (!mayHaveOwnMeaning(static_cast<unsigned char>(b))) {
            EXPECT_FALSE(hasOwnMeaning(text + "1") || hasOwnMeaning(text + "es") || hasOwnMeaning(text)) << b;
        }
    }
}

}  // namespace
}  // namespace wirebrief
