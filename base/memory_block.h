#pragma once
// Large blocks of memory straight from the kernel. The one place where the run asks for
// transparent huge pages: on a virtual machine the first touch of every fresh 4 KiB page is a
// costly fault (about 9.5 us here), and a board's input, tables and document are tens of
// megabytes. A block of at least kHugePageAdviceFrom bytes is advised for huge pages, which turns
// thousands of faults into a few. Memory is only reserved here; pages are filled on first use.

#include <cstddef>

namespace wirebrief {

inline constexpr std::size_t kHugePageAdviceFrom = std::size_t{4} << 20;

class MemoryBlock {
public:
    MemoryBlock() = default;
    // At least `size` bytes (rounded up to whole pages). Throws std::bad_alloc when the kernel
    // refuses.
    explicit MemoryBlock(std::size_t size);
    ~MemoryBlock();
    MemoryBlock(MemoryBlock&& other) noexcept;
    MemoryBlock& operator=(MemoryBlock&& other) noexcept;
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace wirebrief
