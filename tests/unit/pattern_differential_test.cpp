// The hand-written matchers against RE2, the reference engine, on the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "unit/support/re2_pattern.h"
#include "readers/pro_patterns.h"
#include "readers/standard_patterns.h"

namespace wirebrief {
namespace {

using Spans = std::vector<std::vector<std::pair<std::size_t, std::size_t>>>;

// Each pattern is compiled once and then reused over thousands of texts. The map keys are views,
// so a pattern passed in must stay alive for the whole run. The returned reference stays valid
// because the Pattern sits behind a pointer.
const Pattern& referenceFor(std::string_view pattern) {
    static std::map<std::string_view, std::unique_ptr<Pattern>> compiled;
    auto& slot = compiled[pattern];
    if (!slot) slot = std::make_unique<Pattern>(pattern);
    return *slot;
}

// Counts the matches the reference found. Each random test resets it and checks it at the end,
// since two engines that both find nothing would also agree.
int matchesSeen = 0;

// Runs a matcher through each and records, for every match, the offset and length of group 0 (the
// whole match) and of the Groups after it. Offsets tell apart equal text at different places, and
// they require that the matcher returns views into text itself.
template <int Groups, class Each>
Spans collect(std::string_view text, Each&& each) {
    Spans spans;
    each([&](const std::string_view* g) {
        auto& match = spans.emplace_back();
        for (int i = 0; i <= Groups; ++i) {
            match.emplace_back(static_cast<std::size_t>(g[i].data() - text.data()), g[i].size());
        }
    });
    return spans;
}

template <class Finder>
void expectSameMatches(std::string_view pattern, std::string_view text) {
    const Pattern& reference = referenceFor(pattern);
    constexpr int G = Finder::kGroups;
    // The reference is told to fill G + 1 views because the whole match takes the first one.
    Spans want = collect<G>(text, [&](auto&& visit) { reference.forEach<G + 1>(text, visit); });
    matchesSeen += static_cast<int>(want.size());
    Spans got = collect<G>(text, [&](auto&& visit) { forEachMatch<Finder>(text, visit); });
    // A fatal assertion leaves only this helper, so the random tests ask HasFatalFailure after
    // each round.
    ASSERT_EQ(got, want) << "pattern " << pattern << " on text [" << text << "]";
}

template <class Match>
void expectSameFirstMatch(std::string_view pattern, int groups, std::string_view text, Match&& match) {
    const Pattern& reference = referenceFor(pattern);
    // Four views hold the whole match and up to three groups, so groups must not exceed 3.
    std::string_view want[4], got[4];
    bool wantFound = reference.find(text, 0, want, groups + 1);
    bool gotFound = match(text, got);
    ASSERT_EQ(gotFound, wantFound) << pattern << " on [" << text << "]";
    // Without a match the views hold nothing to compare.
    if (!wantFound) return;
    ++matchesSeen;
    for (int i = 0; i <= groups; ++i) {
        ASSERT_EQ(got[i].data() - text.data(), want[i].data() - text.data()) << pattern << " group " << i << " [" << text << "]";
        ASSERT_EQ(got[i].size(), want[i].size()) << pattern << " group " << i << " [" << text << "]";
    }
}

// Random texts from pieces that each pattern cares about.
std::string randomText(std::mt19937& rng, const std::vector<std::string>& pieces, int count) {
    std::string text;
    // Both bounds are inclusive, hence the - 1. An empty list of pieces would make the upper bound
    // wrap around.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < count; ++i) text += pieces[pick(rng)];
    return text;
}

// Whole tokens, halves of tokens and separators, so that joined pieces give both matches and near
// misses. The micro sign occurs as a lone byte and as valid UTF-8.
const std::vector<std::string> kStandardPieces = {
    "PART", "PART ", "PART\n", "P", "U1", "J1-A", "_", "-", "a", " ", "  ", "\t", "\f", "\v", "\r", "\n", "\r\n",
    "{", "}", "\"", "\"Description\"", "\"\"", "x", "*SIGNAL*", "*SIGNAL* ", "*", ".", "U1.2", ".5", "1.", "A",
    "0", "\xB5", "\xC2\xB5", "\0", "Z9", "z"};

// The end markers come with and without a line feed before them, and "BEGIN_" and "END_" also
// occur alone, so that sections are opened, closed and almost closed.
const std::vector<std::string> kProPieces = {
    "BEGIN_NETS", "BEGIN_COMPPINS", "END_NETS", "END_COMPPINS", "\n", "\r", "\r\n", " ", "(", ")", ":", ";",
    ",", "U1", "A", "0", "x", "\xB5", "#", "BEGIN_", "END_", "\nEND_NETS", "\nEND_COMPPINS"};

TEST(PatternDifferential, StandardFindersMatchTheReference) {
    matchesSeen = 0;
    // The fixed seed repeats the same texts in each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 20000; ++round) {
        // Lengths go from 1 to 60 pieces and start over: round 59 gives 60 pieces, round 60 gives
        // 1.
        std::string text = randomText(rng, kStandardPieces, 1 + round % 60);
        expectSameMatches<PartBlockFinder>(kPartBlockPattern, text);
        expectSameMatches<AttributeFinder>(kAttributePattern, text);
        expectSameMatches<SignalHeaderFinder>(kSignalHeaderPattern, text);
        expectSameMatches<PinTokenFinder>(kPinTokenPattern, text);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(matchesSeen, 30000);  // the texts do exercise the patterns
}

TEST(PatternDifferential, ProMatchersMatchTheReference) {
    matchesSeen = 0;
    std::mt19937 rng(4242);
    for (int round = 0; round < 20000; ++round) {
        std::string text = randomText(rng, kProPieces, 1 + round % 40);
        // These matchers carry no group count of their own, so it is passed by hand and must fit
        // the pattern.
        expectSameFirstMatch(kPinSectionPattern, 1, text, findPinSection);
        expectSameFirstMatch(kNetSectionPattern, 1, text, findNetSection);
        expectSameFirstMatch(kComponentLinePattern, 2, text, matchComponentLine);
        expectSameFirstMatch(kNetLinePattern, 2, text, matchNetLine);
        expectSameFirstMatch(kEntryPattern, 2, text, matchEntry);
        expectSameMatches<PinGroupFinder>(kPinGroupPattern, text);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(matchesSeen, 5000);
}

// Only agreement is checked, so a text that neither engine matches passes too. Nothing stops the
// loops at a failure, so the remaining texts still run.
TEST(PatternDifferential, HandPickedTexts) {
    const char* standard[] = {
        "*SIGNAL*  \n\n", "*SIGNAL*\r\n", "*SIGNAL*\n \n", "\"A\" \r\n", "\"A\"  \r\n", "\"\"A\" x", "PART A{}PART B {x}",
        "PART A {", "PARTPART A {}", "U1.2.3", "-.1", "U1..2", "\"a\"\t\f x\"b\" y",
    };
    for (const char* text : standard) {
        expectSameMatches<PartBlockFinder>(kPartBlockPattern, text);
        expectSameMatches<AttributeFinder>(kAttributePattern, text);
        expectSameMatches<SignalHeaderFinder>(kSignalHeaderPattern, text);
        expectSameMatches<PinTokenFinder>(kPinTokenPattern, text);
    }
    const char* pro[] = {"BEGIN_NETS\nEND_NETS\n", "BEGIN_NETS\r\n\r\nEND_NETS", "BEGIN_NETS\r\nx\r\nEND_NETS",
                         "BEGIN_NETS\rx\nEND_NETS", "BEGIN_NETS\n\nEND_NETS", "U1()", "U1)", "A:;", ":A;", "U1(2:"};
    for (const char* text : pro) {
        expectSameFirstMatch(kNetSectionPattern, 1, text, findNetSection);
        expectSameFirstMatch(kComponentLinePattern, 2, text, matchComponentLine);
        expectSameFirstMatch(kNetLinePattern, 2, text, matchNetLine);
        expectSameFirstMatch(kEntryPattern, 2, text, matchEntry);
    }
}

TEST(PatternDifferential, HostileTextsStayLinear) {
    // Shapes that would make a naive matcher quadratic: many starts that each scan far.
    std::string manyParts;
    // This makes 1.6 million bytes with 200000 openings and no closing brace. Scanning to the end
    // from each opening would take about 160 billion steps.
    for (int i = 0; i < 200000; ++i) manyParts += "PART A {";
    std::string manyQuotes(400000, '"');
    std::string longDesignator = "PART ";
    for (int i = 0; i < 200000; ++i) longDesignator += "PART-";
    std::string headers;
    for (int i = 0; i < 100000; ++i) headers += "x*SIGNAL*";
    for (const std::string* text : {&manyParts, &manyQuotes, &longDesignator, &headers}) {
        int n = 0;
        forEachMatch<PartBlockFinder>(*text, [&](const std::string_view*) { ++n; });
        forEachMatch<AttributeFinder>(*text, [&](const std::string_view*) { ++n; });
        forEachMatch<SignalHeaderFinder>(*text, [&](const std::string_view*) { ++n; });
        forEachMatch<PinTokenFinder>(*text, [&](const std::string_view*) { ++n; });
        // The count sums up all four finders, so none of them may match anywhere in any of these
        // texts.
        EXPECT_EQ(n, 0);
    }
    std::string manyBegins;
    // Each line could open a section, but no end marker ever follows.
    for (int i = 0; i < 200000; ++i) manyBegins += "BEGIN_NETS\n";
    std::string_view g[2];
    EXPECT_FALSE(findNetSection(manyBegins, g));
}

}  // namespace
}  // namespace wirebrief
