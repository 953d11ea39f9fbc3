#include "base/arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace wirebrief {

void* Arena::do_allocate(std::size_t bytes, std::size_t alignment) {
    auto aligned = [alignment](char* p) {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((address + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1));
    };
    char* start = next_ != nullptr ? aligned(next_) : nullptr;
    if (start == nullptr || start > end_ || static_cast<std::size_t>(end_ - start) < bytes) {
        if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
        const std::size_t grown = std::clamp(reserved_, kFirstBlock, kLargestBlock);
        blocks_.reserve(blocks_.size() + 1);
        MemoryBlock& block = blocks_.emplace_back(std::max(grown, bytes + alignment));
        reserved_ += block.size();
        next_ = block.data();
        end_ = block.data() + block.size();
        start = aligned(next_);
    }
    next_ = start + bytes;
    used_ += bytes;
    return start;
}

std::string_view Arena::copy(std::string_view text) {
    if (text.empty()) return {};
    char* room = allocateBytes(text.size());
    std::memcpy(room, text.data(), text.size());
    return {room, text.size()};
}

}  // namespace wirebrief
