#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "schematic/key_order.h"
#include "schematic/key_order_sort.h"
#include "schematic/safe_sort.h"

namespace wirebrief {
namespace {

// U+0663 ARABIC-INDIC DIGIT THREE: a decimal digit worth 0x663 - 48 = 1587.
const std::string kArabic3 = "\xD9\xA3";
// U+0660 ARABIC-INDIC DIGIT ZERO, worth 1584: a digit that is not "0".
const std::string kArabic0 = "\xD9\xA0";

TEST(KeyOrder, PairsComeInOrder) {
    struct Case {
        std::string first, second;
    };
    const Case cases[] = {
        // Examples of the order.
        {"C2", "C10"},
        {"C10", "R1"},
        {"N$2", "N$10"},
        {"B1", "a1"},
        {"10", "A1"},
        {"1A", "10"},
        {"A-1", "A1"},
        {"A2", "A02"},
        {"1.5", "1.05"},
        // A key that is a prefix of the other comes first.
        {"", "A"},
        {"U1", "U1-5"},
        // Without a digit before, the non-letter comes first; after one, the letter.
        {"A-", "AA"},
        {"1A", "1-"},
        // A non-digit has an empty run, worth 0: the digit key comes later.
        {"A-", "A0"},
        // Runs start at 1 when "0" meets a run after a non-zero digit: "15" < "100" (15 < 100,
        // not 5 < 00); after only zeros they start at 0: "000" < "05" (0 < 5).
        {"15", "100"},
        {"X15", "X100"},
        {"000", "05"},
        {"A2", "A10"},
        // Runs too long for 64 bits compare by value, then by run length, then by code point.
        {"A99999999999999999999", "A100000000000000000000"},
        {"A2000000000000000000", "A18446744073709551617"},  // 2^64 + 1 must not wrap to 1
        {"A1", "A0000000000000000000000000001"},
        {"X123456789012345678901234567890", "X0123456789012345678901234567890"},
        // Letters outside ASCII are letters, ordered by code point.
        {"z", "\xC3\xA9"},              // z < é
        {"\xCE\xA9" "1", "\xCE\xA9" "2"},  // Ω1 < Ω2
        {"1\xC3\xA9", "1-"},            // after a digit the letter é comes first
        // Digits outside ASCII are worth their code point minus 48.
        {"A1000", "A" + kArabic3},     // 1000 < 1587
        {"A" + kArabic3, "A2000"},     // 1587 < 2000
        {kArabic3 + "5", kArabic3 + "00"},  // after ٣ both runs start at 1: 15 < 100
        {kArabic0 + "5", kArabic0 + "00"},  // ٠ is a digit other than "0" too
        // An invalid byte is U+FFFD: a symbol, no letter.
        {"A\xB5", "AB"},
        {"1B", "1\xB5"},
        // A cut-off sequence is U+FFFD, not a prefix of the full character.
        {"\xC3", "\xC3\xA9"},
        {"1\xC3\xA9", "1\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareKeyOrder(c.first, c.second), -1) << c.first << " vs " << c.second;
        EXPECT_EQ(compareKeyOrder(c.second, c.first), 1) << c.second << " vs " << c.first;
        EXPECT_TRUE(keyOrderLess(c.first, c.second)) << c.first << " vs " << c.second;
        EXPECT_FALSE(keyOrderLess(c.second, c.first)) << c.second << " vs " << c.first;
    }
}

TEST(KeyOrder, InvalidBytesTieAndRawBytesDecide) {
    // Two different invalid bytes, or an invalid byte and a real U+FFFD, are the same character.
    EXPECT_EQ(compareKeyOrder("A\xB5", "A\xB6"), 0);
    EXPECT_EQ(compareKeyOrder("A\xB5" "1", "A\xEF\xBF\xBD" "1"), 0);
    EXPECT_EQ(compareKeyOrder("R1", "R1"), 0);
    // The sort decides ties by the raw bytes, so distinct keys never tie.
    EXPECT_TRUE(keyOrderLess("A\xB5", "A\xB6"));
    EXPECT_FALSE(keyOrderLess("A\xB6", "A\xB5"));
    EXPECT_FALSE(keyOrderLess("R1", "R1"));
}

TEST(KeyOrder, NonAsciiDigitsMakeACycle) {
    // ٣٣ < 0٣٣ < ٣00 < ٣٣: the order is not transitive here.
    const std::string a = kArabic3 + kArabic3, b = "0" + kArabic3 + kArabic3, c = kArabic3 + "00";
    EXPECT_EQ(compareKeyOrder(a, b), -1);
    EXPECT_EQ(compareKeyOrder(b, c), -1);
    EXPECT_EQ(compareKeyOrder(c, a), -1);
}

TEST(KeyOrder, SortsDocumentKeys) {
    std::vector<std::string_view> keys = {"U1", "R1", "C10", "C2", "N$10", "N$2", "GND"};
    sortInKeyOrder(keys);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"C2", "C10", "GND", "N$2", "N$10", "R1", "U1"}));
}

// Random keys from an alphabet that makes the order inconsistent: ASCII and Arabic-Indic digits,
// letters, and bytes that are not UTF-8. Sorting any order of the same set must end, stay inside
// the vector (run this under the sanitizers too), give a permutation, and give the same result.
TEST(KeyOrder, SortOfInconsistentKeysDependsOnlyOnTheSet) {
    const std::vector<std::string> alphabet = {"0", "1", "5", "9", kArabic3, kArabic0, "A", "b",
                                               "\xC3\xA9", "-", ".", "\xB5", "\xC3", "\xFF"};
    std::mt19937 random(20240115);
    for (int round = 0; round < 400; ++round) {
        std::set<std::string> unique;
        const std::size_t size = 1 + random() % 60;
        while (unique.size() < size) {
            std::string key;
            const std::size_t length = random() % 6;
            for (std::size_t i = 0; i < length; ++i) key += alphabet[random() % alphabet.size()];
            unique.insert(key);
        }
        const std::vector<std::string> texts(unique.begin(), unique.end());
        std::vector<std::string_view> reference(texts.begin(), texts.end());
        std::shuffle(reference.begin(), reference.end(), random);
        sortInKeyOrder(reference);

        std::vector<std::string_view> asSet(reference);
        std::sort(asSet.begin(), asSet.end());
        ASSERT_TRUE(std::equal(asSet.begin(), asSet.end(), texts.begin(), texts.end())) << "not a permutation";

        for (int order = 0; order < 4; ++order) {
            std::vector<std::string_view> keys(texts.begin(), texts.end());
            if (order == 1) std::reverse(keys.begin(), keys.end());
            if (order >= 2) std::shuffle(keys.begin(), keys.end(), random);
            sortInKeyOrder(keys);
            ASSERT_EQ(keys, reference) << "round " << round << ", order " << order;
        }
    }
}

// Keys that differ in ASCII bytes are compared without decoding their common prefix. Putting two
// different invalid bytes in front (one character, U+FFFD, in both) forces the decoding walk and
// must not change any answer.
TEST(KeyOrder, ShortcutForAsciiDifferencesAgreesWithTheFullWalk) {
    const std::vector<std::string> alphabet = {"0", "0", "1", "7", kArabic3, kArabic0, "A", "z",
                                               "\xC3\xA9", "-", "\xB5", "\xC3"};
    std::mt19937 random(99);
    auto randomKey = [&] {
        std::string key;
        const std::size_t length = random() % 7;
        for (std::size_t i = 0; i < length; ++i) key += alphabet[random() % alphabet.size()];
        return key;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string a = randomKey(), b = randomKey();
        const int expected = compareKeyOrder("\xB5" + a, "\xB6" + b);
        ASSERT_EQ(compareKeyOrder(a, b), expected) << a << " vs " << b;
        ASSERT_EQ(compareKeyOrder(b, a), -expected) << b << " vs " << a;
    }
}

TEST(SafeSort, StaysInBoundsWithAComparisonThatAnswersAtRandom) {
    std::mt19937 random(7);
    for (std::size_t size : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u}) {
        std::vector<int> items(size);
        for (std::size_t i = 0; i < size; ++i) items[i] = static_cast<int>(i);
        safeSort(items, [&](int, int) { return random() % 2 == 0; });
        std::sort(items.begin(), items.end());
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(items[i], static_cast<int>(i)) << "size " << size;
    }
}

TEST(SafeSort, SortsAndKeepsEqualItemsInOrder) {
    std::vector<std::pair<int, int>> items;
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i) items.emplace_back(static_cast<int>(random() % 20), i);
    safeSort(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));  // second breaks ties: stability
}

}  // namespace
}  // namespace wirebrief

namespace wirebrief {
namespace {

// The shortcut for keys of letters then digits must give exactly the key order.
TEST(KeyOrderPackedKeys, TwoWordsCompareAsTheKeyOrder) {
    std::mt19937 rng(31);
    const std::string others = "AZaz_-$.+~ \t\x7F";
    auto randomKey = [&] {
        std::string key;
        for (int n = static_cast<int>(rng() % 9); n > 0; --n) key += others[rng() % others.size()];
        for (int n = static_cast<int>(rng() % 18); n > 0; --n) key += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
        return key;
    };
    auto less = [](const key_order_detail::PackedKey& x, const key_order_detail::PackedKey& y) {
        return x.head != y.head ? x.head < y.head : x.tail < y.tail;
    };
    for (int round = 0; round < 200000; ++round) {
        const std::string a = randomKey(), b = randomKey();
        key_order_detail::PackedKey pa, pb;
        ASSERT_TRUE(key_order_detail::packKey(a, pa)) << a;
        ASSERT_TRUE(key_order_detail::packKey(b, pb)) << b;
        ASSERT_EQ(less(pa, pb), keyOrderLess(a, b)) << a << " vs " << b;
        ASSERT_EQ(!less(pa, pb) && !less(pb, pa), a == b) << a << " vs " << b;
    }
    key_order_detail::PackedKey k;
    for (const char* other : {"A1B", "ABCDEFGHI1", "A123456789012345678", "\xC3\xA9", "1-2"}) {
        EXPECT_FALSE(key_order_detail::packKey(other, k)) << other;
    }
    EXPECT_FALSE(key_order_detail::packKey(std::string_view("A\0" "1", 3), k));
}

TEST(KeyOrderPackedKeys, SortsLikeTheGeneralPath) {
    std::vector<std::string> texts = {"R10", "R2", "C10", "C2", "GND", "1", "10", "2", "A", "A0", "A00", "A01",
                                      "R102", "R1002", "r1", "PA0", "PA10", "PB1", "", "B", "Ab"};
    std::vector<std::string_view> keys(texts.begin(), texts.end());
    sortInKeyOrder(keys);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) EXPECT_TRUE(keyOrderLess(keys[i], keys[i + 1])) << keys[i];

    // Sets of keys of letters and digits, each sorted as packed keys (up to eight letters and
    // seventeen digits) and, with one key longer than that, by sort forms: both as the
    // comparator sorts.
    std::mt19937 rng(5);
    for (const char* longer : {"", "ABCDEFGHI1", "A123456789012345678"}) {
        std::vector<std::string> set = {longer};
        for (int i = 0; i < 3000; ++i) {
            std::string key;
            for (int n = static_cast<int>(rng() % 10); n > 0 && key.size() < 8; --n) key += "ABYZabyz"[rng() % 8];
            for (int n = static_cast<int>(rng() % 18); n > 0; --n) key += static_cast<char>('0' + (rng() % 4 == 0 ? 0 : rng() % 10));
            set.push_back(key);
        }
        std::vector<std::string_view> sorted(set.begin(), set.end()), expected = sorted;
        sortInKeyOrder(sorted);
        std::sort(expected.begin(), expected.end(), keyOrderLess);
        EXPECT_EQ(sorted, expected) << longer;
    }

    // Large sets of packed keys take a radix sort over the bytes in which they differ: sets that
    // differ in the numbers alone, in the letters alone, and not at all.
    const std::vector<std::function<std::string(int)>> shapes = {
        [](int i) { return "R" + std::to_string((i * 7919) % 5000); },
        [](int i) { return std::string(1, static_cast<char>('A' + i % 26)) + static_cast<char>('a' + (i / 26) % 26) + "7"; },
        [](int) { return std::string("TP_3"); },
    };
    for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
        std::vector<std::string> set;
        for (int i = 0; i < 3000; ++i) set.push_back(shapes[shape](i));
        std::vector<std::string_view> sorted(set.begin(), set.end()), expected = sorted;
        sortInKeyOrder(sorted);
        std::stable_sort(expected.begin(), expected.end(), keyOrderLess);
        EXPECT_EQ(sorted, expected) << "shape " << shape;
    }
}

}  // namespace
}  // namespace wirebrief

namespace wirebrief {
namespace {

// ASCII keys are sorted by their sort forms: these must compare exactly as the key order does.
TEST(KeyOrderAsciiSortForm, ComparesAsTheKeyOrder) {
    std::mt19937 rng(1217);
    // Characters at the edges of each class: the letters, the digits, the others (NUL and DEL too).
    std::string alphabet = "AZaz0001239_-$. +~@[`{/:\x01\x7F";
    alphabet.push_back('\0');
    auto randomKey = [&] {
        std::string key;
        for (int n = static_cast<int>(rng() % 7); n > 0; --n) key += alphabet[rng() % alphabet.size()];
        return key;
    };
    auto form = [](std::string_view key) {
        std::string out;
        key_order_detail::appendAsciiSortForm(key, out);
        return out;
    };
    for (int round = 0; round < 300000; ++round) {
        std::string a = randomKey(), b = randomKey();
        if (a == b) continue;
        ASSERT_EQ(form(a) < form(b), keyOrderLess(a, b)) << "[" << a << "] vs [" << b << "]";
    }
    // Runs longer than 64 bits compare by exact value; counts of 255 digits and more take five
    // bytes: runs on both sides of that length, with and without leading zeros, after letters and
    // other characters.
    EXPECT_LT(form("N" + std::string(30, '9')), form("N1" + std::string(30, '0')));
    EXPECT_LT(form("N0" + std::string(30, '9')), form("N" + std::string(30, '9') + "0"));
    std::vector<std::string> keys;
    for (std::size_t length : {1, 2, 254, 255, 256, 300}) {
        for (const char* head : {"N", "N$", "$", ""}) {
            keys.push_back(head + std::string(length, '9'));
            keys.push_back(head + std::string(length, '0'));
            keys.push_back(head + ("1" + std::string(length - 1, '0')) + "A");
            keys.push_back(head + std::string(length / 2, '0') + "7" + std::string(length - length / 2, '3'));
        }
    }
    for (const std::string& a : keys) {
        for (const std::string& b : keys) {
            if (a != b) {
                ASSERT_EQ(form(a) < form(b), keyOrderLess(a, b)) << a.size() << " vs " << b.size();
            }
        }
    }
}

}  // namespace
}  // namespace wirebrief
