#include "base/memory_block.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace wirebrief {

std::size_t blockSize(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (size == 0) size = 1;
    return (size + page - 1) / page * page;
}

char* mapBlock(std::size_t& size) {
    if (size > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    size = blockSize(size);
    // Huge pages only fill aligned ranges: a large block maps one huge page more and keeps the
    // aligned middle.
    const bool huge = size >= kHugePageBytes;
    const std::size_t mapped = huge ? size + kHugePageBytes : size;
    void* data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(data);
    if (!huge) return start;
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char* const aligned = start + ((kHugePageBytes - address % kHugePageBytes) % kHugePageBytes);
    if (aligned != start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* const end = aligned + size;
    if (end != start + mapped) ::munmap(end, static_cast<std::size_t>(start + mapped - end));
    // Advice only: where the kernel declines, the block works with small pages.
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void unmapBlock(char* data, std::size_t size) {
    if (data != nullptr) ::munmap(data, size);
}

}  // namespace wirebrief
