#include "base/arena.h"

#include <algorithm>
#include <cstring>

namespace wirebrief {

char* Arena::allocateBytes(std::size_t bytes) {
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < bytes) {
        const std::size_t grown = std::clamp(reserved_, kFirstBlock, kLargestBlock);
        blocks_.reserve(blocks_.size() + 1);
        MemoryBlock& block = blocks_.emplace_back(std::max(grown, bytes));
        reserved_ += block.size();
        next_ = block.data();
        end_ = block.data() + block.size();
    }
    char* start = next_;
    next_ += bytes;
    used_ += bytes;
    return start;
}

void Arena::adopt(Arena&& other) {
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    for (MemoryBlock& block : other.blocks_) blocks_.push_back(std::move(block));
    used_ += other.used_;
    reserved_ += other.reserved_;
    other.blocks_.clear();
    other.next_ = other.end_ = nullptr;
    other.used_ = other.reserved_ = 0;
}

std::string_view Arena::copy(std::string_view text) {
    if (text.empty()) return {};
    char* room = allocateBytes(text.size());
    std::memcpy(room, text.data(), text.size());
    return {room, text.size()};
}

}  // namespace wirebrief
