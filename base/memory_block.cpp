#include "base/memory_block.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace wirebrief {

MemoryBlock::MemoryBlock(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (size == 0) size = 1;
    if (size > static_cast<std::size_t>(-1) - page) throw std::bad_alloc();
    size = (size + page - 1) / page * page;
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    // Advice only: where the kernel declines, the block works with small pages.
    if (size >= kHugePageAdviceFrom) ::madvise(data, size, MADV_HUGEPAGE);
    data_ = static_cast<char*>(data);
    size_ = size;
}

MemoryBlock::~MemoryBlock() {
    if (data_ != nullptr) ::munmap(data_, size_);
}

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace wirebrief
