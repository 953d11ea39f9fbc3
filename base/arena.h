#pragma once
// The memory of a run's tables: a monotonic arena over large blocks (base/memory_block.h).
// Allocation is a pointer bump; nothing is freed before the arena goes, all at once. Tables hold
// their arrays as std::pmr containers over an arena and their derived texts (decoded, formatted)
// as views into it.
//
// Blocks grow with what the arena holds, up to kLargestBlock, so that what it reserves and does
// not use stays bounded (under strict overcommit reserved memory counts as used).
//
// Not thread-safe: one arena per thread of work. Allocation failure throws std::bad_alloc, which
// the module that runs the work turns into its "out of memory" error.

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "base/memory_block.h"

namespace wirebrief {

class Arena : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
    static constexpr std::size_t kLargestBlock = std::size_t{32} << 20;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // A copy of the text that lives as long as the arena.
    std::string_view copy(std::string_view text);

    // Room for `size` bytes, aligned for any character data.
    char* allocateBytes(std::size_t size) { return static_cast<char*>(allocate(size, 1)); }

    // Bytes handed out so far.
    std::size_t used() const { return used_; }

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::vector<MemoryBlock> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t used_ = 0;
    std::size_t reserved_ = 0;
};

}  // namespace wirebrief
