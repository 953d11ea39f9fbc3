// Arrays and text buffers that move from the heap to blocks of their own as they grow keep their
// contents across the move, and blocks come back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "base/block_vector.h"
#include "base/memory_block.h"
#include "base/text_buffer.h"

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

}  // namespace
}  // namespace wirebrief
