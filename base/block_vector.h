#pragma once
// The run's large arrays (the record the merge builds, the pin assignment, the key-order sort's
// forms): a std::vector whose storage, once it reaches kBlockAllocationFrom bytes, is a block of
// its own from memory_block.h, at the same peak memory as the heap's small pages and a fraction
// of their faults (bench/NOTES.md); smaller arrays come from the heap as usual. The threshold is
// 1 MiB: a block is at least one huge page, and a smaller array would take a whole 2 MiB page.
// Held equal to std::vector by every test: only where the memory comes from differs.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/memory_block.h"

#if defined(__SANITIZE_ADDRESS__)
#define WIREBRIEF_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIREBRIEF_BLOCKS_ON_HEAP 1
#endif
#endif

namespace wirebrief {

#ifdef WIREBRIEF_BLOCKS_ON_HEAP
// Under AddressSanitizer every array comes from the heap, where its bounds are checked.
inline constexpr std::size_t kBlockAllocationFrom = static_cast<std::size_t>(-1);
#else
inline constexpr std::size_t kBlockAllocationFrom = std::size_t{1} << 20;
#endif

template <class T>
struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
        std::size_t bytes = count * sizeof(T);
        if (bytes < kBlockAllocationFrom) return std::allocator<T>().allocate(count);
        std::size_t size = mappedSize(bytes);
        return reinterpret_cast<T*>(mapBlock(size));
    }

    // `count` is the one given to allocate, which tells the two kinds apart.
    void deallocate(T* data, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kBlockAllocationFrom) {
            std::allocator<T>().deallocate(data, count);
            return;
        }
        unmapBlock(reinterpret_cast<char*>(data), mappedSize(bytes));
    }

    // Elements that a resize adds are default-initialized: a record with a trivial default
    // constructor (TextAndNumber's) is left as the memory gives it, for the pass that fills it
    // to write first, on every thread, instead of a serial pass of zeros before it.
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept { return true; }

private:
    static std::size_t mappedSize(std::size_t bytes) { return blockSize(bytes < kHugePageBytes ? kHugePageBytes : bytes); }
};

template <class T>
using BlockVector = std::vector<T, BlockAllocator<T>>;

}  // namespace wirebrief
