#pragma once
// Large blocks of memory straight from the kernel. The one place where the run asks for
// transparent huge pages: on a virtual machine the first touch of every fresh 4 KiB page is a
// costly fault (3.5 to 10 us here), and a board's input, tables and document are tens of
// megabytes. A block of at least kHugePageBytes is laid on huge-page boundaries and advised for
// huge pages, which turns thousands of faults into a few. Memory is only reserved here; pages
// are filled on first use.

#include <cstddef>

namespace wirebrief {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// What a block of `size` bytes takes: whole pages, at least one.
std::size_t blockSize(std::size_t size);
// A block of blockSize(size) bytes, which `size` is set to. Throws std::bad_alloc when the kernel
// refuses.
char* mapBlock(std::size_t& size);
// Gives back a block of mapBlock, with its size.
void unmapBlock(char* data, std::size_t size);

class MemoryBlock {
public:
    MemoryBlock() = default;
    // At least `size` bytes, as mapBlock.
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
