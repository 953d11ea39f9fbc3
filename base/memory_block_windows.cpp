#include "base/memory_block.h"

#include <windows.h>

#include <cstdint>
#include <new>

namespace wirebrief {
namespace {

char* commit(void* at, std::size_t size) {
    return static_cast<char*>(::VirtualAlloc(at, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

}  // namespace

std::size_t blockSize(std::size_t size) {
    static const std::size_t page = [] {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    if (size == 0) size = 1;
    return (size + page - 1) / page * page;
}

// Huge pages need a privilege that a user's process rarely holds: a large block is only laid on
// a huge-page boundary, as on the other systems, by reserving a larger range, giving it back and
// taking its aligned middle (again, should another thread take the range between the two).
char* mapBlock(std::size_t& size) {
    if (size > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    size = blockSize(size);
    for (int attempt = 0; size >= kHugePageBytes && attempt < 8; ++attempt) {
        void* range = ::VirtualAlloc(nullptr, size + kHugePageBytes, MEM_RESERVE, PAGE_NOACCESS);
        if (range == nullptr) throw std::bad_alloc();
        const auto address = reinterpret_cast<std::uintptr_t>(range);
        void* aligned = reinterpret_cast<void*>(address + (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes);
        ::VirtualFree(range, 0, MEM_RELEASE);
        if (char* data = commit(aligned, size); data != nullptr) return data;
    }
    char* data = commit(nullptr, size);
    if (data == nullptr) throw std::bad_alloc();
    return data;
}

void unmapBlock(char* data, std::size_t) {
    if (data != nullptr) ::VirtualFree(data, 0, MEM_RELEASE);
}

}  // namespace wirebrief
