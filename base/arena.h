#pragma once
// The texts a run derives (decoded, trimmed, formatted): a monotonic arena over large blocks
// (base/memory_block.h). Allocation is a pointer bump; nothing is freed before the arena goes,
// all at once. Tables hold their derived texts as views into one. (Their arrays are block arrays,
// base/block_vector.h: an array that grows gives back the room it leaves, which an arena would
// keep until the end.)
//
// Blocks grow with what the arena holds, up to kLargestBlock, so that what it reserves and does
// not use stays bounded (under strict overcommit reserved memory counts as used).
//
// Not thread-safe: one arena per thread of work. Allocation failure throws std::bad_alloc
// (base/out_of_memory.h).

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/memory_block.h"

namespace wirebrief {

class Arena {
public:
    static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
    static constexpr std::size_t kLargestBlock = std::size_t{32} << 20;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // A copy of the text that lives as long as the arena.
    std::string_view copy(std::string_view text);

    // Room for `size` bytes.
    char* allocateBytes(std::size_t size);

    // Takes the other arena's texts: they live as long as this one.
    void adopt(Arena&& other);

    // Bytes handed out so far.
    std::size_t used() const { return used_; }

private:
    std::vector<MemoryBlock> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t used_ = 0;
    std::size_t reserved_ = 0;
};

}  // namespace wirebrief
