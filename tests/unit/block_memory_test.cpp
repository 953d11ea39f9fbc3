// Arrays and text buffers that move from the heap to blocks of their own as they grow keep their
// contents across the move, and blocks come back whole. Compact pin records give back the texts
// they were made of, wherever those stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/block_vector.h"
#include "base/memory_block.h"
#include "base/short_bytes.h"
#include "base/text_buffer.h"
#include "base/text_pair.h"

namespace wirebrief {
namespace {

TEST(BlockMemory, ArraysKeepTheirContentsAcrossTheThreshold) {
    // From a few entries on the heap to several megabytes in blocks, and back by shrinking.
    BlockVector<uint64_t> values;
    for (uint64_t i = 0; i < (std::size_t{3} << 20) / sizeof(uint64_t); ++i) values.push_back(i * 7);
    for (uint64_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 7);
    values.resize(10);
    values.shrink_to_fit();
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values[9], 63u);

    BlockVector<uint32_t> moved(std::size_t{1} << 20, 5);
    BlockVector<uint32_t> target = std::move(moved);
    EXPECT_EQ(target.size(), std::size_t{1} << 20);
    EXPECT_EQ(target.back(), 5u);
}

TEST(BlockMemory, TextBufferGrowsIntoBlocksAndMoves) {
    TextBuffer buffer;
    std::string expected;
    for (int i = 0; expected.size() < (std::size_t{5} << 20); ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        buffer.append(line);
        expected += line;
    }
    char* at = buffer.room(3);
    at[0] = 'e', at[1] = 'n', at[2] = 'd';
    buffer.commit(at + 3);
    expected += "end";
    EXPECT_EQ(buffer.view(), expected);

    TextBuffer other = std::move(buffer);
    EXPECT_EQ(other.view(), expected);
    EXPECT_EQ(buffer.size(), 0u);
    buffer = std::move(other);
    EXPECT_EQ(buffer.view(), expected);
}

TEST(BlockMemory, BlocksOfEverySize) {
    for (std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{1} << 20, (std::size_t{2} << 20) - 1,
                             std::size_t{2} << 20, (std::size_t{9} << 20) + 1}) {
        MemoryBlock block(size);
        ASSERT_GE(block.size(), size);
        EXPECT_EQ(block.size(), blockSize(size));
        block.data()[0] = 1;
        block.data()[block.size() - 1] = 2;
        if (size >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % kHugePageBytes, 0u);
        }
    }
}

TEST(BlockMemory, TextPairsKeepAdjacentTextsInPlaceAndCopyOthers) {
    Arena arena;
    const std::string line = "U1.5 J1-A(3:VCC)";
    const std::string_view text(line);
    struct Case {
        std::string_view first, second;
    };
    // One byte apart, as a reader's views are: held where they stand.
    for (const Case& c : {Case{text.substr(0, 2), text.substr(3, 1)}, Case{text.substr(5, 4), text.substr(10, 1)},
                          Case{text.substr(10, 1), text.substr(12, 3)}}) {
        const TextPair pair = TextPair::hold(arena, c.first, c.second);
        EXPECT_EQ(pair.first().data(), c.first.data());
        EXPECT_EQ(pair.second(), c.second);
    }
    EXPECT_EQ(arena.used(), 0u);
    // Anything else is copied.
    const std::string other = "VCC";
    for (const Case& c : {Case{text.substr(0, 2), text.substr(5, 4)},  // further apart
                          Case{text.substr(3, 1), text.substr(0, 2)},  // the second before the first
                          Case{text.substr(10, 1), other},             // elsewhere
                          Case{std::string_view(), text.substr(3, 1)},  // an empty text without storage
                          Case{text.substr(0, 0), std::string_view()}}) {
        const TextPair pair = TextPair::hold(arena, c.first, c.second);
        EXPECT_EQ(pair.first(), c.first);
        EXPECT_EQ(pair.second(), c.second);
    }
    EXPECT_GT(arena.used(), 0u);
    EXPECT_EQ(TextPair().first(), "");
    EXPECT_EQ(TextPair().second(), "");

    // Up to eight bytes stand in the record (the source may go), longer texts where they are.
    std::string source = "A-3";
    std::string longSource = "VCCO_33_BANK";
    const TextAndNumber shortText(source, 7), eightBytes("12345678", 8), longText(longSource, 9), none{};
    source = "xxx";
    EXPECT_EQ(shortText.text(), "A-3");
    EXPECT_EQ(shortText.number(), 7u);
    EXPECT_EQ(eightBytes.text(), "12345678");
    EXPECT_EQ(longText.text().data(), longSource.data());
    EXPECT_EQ(longText.text(), "VCCO_33_BANK");
    EXPECT_EQ(none.text(), "");
    const TextAndNumber copied = shortText;
    EXPECT_EQ(copied.text(), "A-3");
}

// Every length around the word sizes: the bytes copied and the word read are memcpy's, the
// spaces memset's, and nothing past the end is written.
TEST(BlockMemory, ShortBytesOfEveryLength) {
    const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t n = 0; n <= 24; ++n) {
        std::string target(32, '.');
        char* end = copyBytes(target.data(), source.data(), n);
        EXPECT_EQ(end, target.data() + n);
        EXPECT_EQ(target, source.substr(0, n) + std::string(32 - n, '.')) << n;
        uint64_t expected = 0;
        std::memcpy(&expected, source.data(), std::min<std::size_t>(n, 8));
        EXPECT_EQ(firstEightBytes(std::string_view(source).substr(0, n)), expected) << n;
        std::string indent(32, '.');
        EXPECT_EQ(writeSpaces(indent.data(), n), indent.data() + n);
        EXPECT_EQ(indent, std::string(n, ' ') + std::string(32 - n, '.')) << n;
    }
}

}  // namespace
}  // namespace wirebrief
