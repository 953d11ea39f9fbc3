#pragma once
// Which texts have a meaning of their own: texts that some YAML reader, given the text as a plain
// scalar, takes for something other than a string. The document writes them double-quoted.
//
// A text has a meaning of its own when it is
//   1. one of the words "", "~", null, true, false (each in its three spellings: null, Null,
//      NULL), y, n, yes, no, on, off (in the same spellings, y and n also upper case), .nan,
//      .inf, +.inf and -.inf (same spellings), "<<" or "=";
//   2. a number or a date in the document's own terms: an integer within 64 bits or a float
//      within the range of a double once every "_" is removed, a fraction that begins with the
//      point, a signed binary or octal integer after its prefix ("0b-101"), a valid calendar date
//      or timestamp ("2024-1-5", "2024-01-15T10:20:30Z", "2024-01-15 10:20:30"), or a
//      sexagesimal number ("1:20", "12:30:45.5");
//   3. a text that any of these readers' implicit resolvers matches, whether or not the reader
//      could then build a value from it (a reader that fails on "2023-02-29" loses the document
//      just the same):
//      - YAML 1.1, as PyYAML's SafeLoader reads it: integers in any length with "_" anywhere
//        after the first digit, "0b", "0x" and "0"-octal forms and sexagesimal ones; floats
//        such as "1.", "1._", ".5_" and "1:20.5"; timestamps "YYYY-MM-DD", or a date with one-
//        or two-digit month and day, "T", "t" or spaces and TABs, a time with an optional
//        fraction and an optional zone ("Z", "+1", "-05:30") after optional spaces or TABs;
//      - YAML 1.2 core, as ruamel.yaml's safe loader reads it: "[-+]?[0-9_]+" ("-_" included),
//        "0o" octal, exponents without a point ("1e3") and fractions from the point with a sign;
//      - js-yaml's default schema: fractions from the point with an unsigned exponent (".5e3").
// The rules are listed with the regular expressions they stand for in scalar_meaning.cpp.

#include <cstddef>
#include <string_view>

namespace wirebrief {

bool hasOwnMeaning(std::string_view text);

// How many ASCII digits the text begins with.
constexpr std::size_t leadingDigits(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && static_cast<unsigned>(text[digits] - '0') < 10u) ++digits;
    return digits;
}

// Digits alone ("1", "0603"): an integer to every reader, so a text with a meaning of its own,
// double-quoted with nothing to escape. Most pin numbers are of that kind; the classifier and
// the writer answer them without a walk through the rules.
constexpr bool isDigitsAlone(std::string_view text) { return !text.empty() && leadingDigits(text) == text.size(); }

// Whether a text that begins with this byte can have a meaning of its own at all: a digit, a
// sign, ".", "~", "=", "<" or a first letter of one of the words. The empty text always has one.
constexpr bool mayHaveOwnMeaning(unsigned char first) {
    switch (first) {
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        case '+': case '-': case '.': case '~': case '=': case '<':
        case 'n': case 'N': case 't': case 'T': case 'f': case 'F': case 'y': case 'Y': case 'o': case 'O':
            return true;
        default:
            return false;
    }
}

}  // namespace wirebrief
