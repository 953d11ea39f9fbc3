#include "base/memory_block.h"

#include <utility>

namespace wirebrief {

MemoryBlock::MemoryBlock(std::size_t size) {
    data_ = mapBlock(size);
    size_ = size;
}

MemoryBlock::~MemoryBlock() { unmapBlock(data_, size_); }

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
    if (this != &other) {
        unmapBlock(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace wirebrief
