/*
 * Moves the text to a block of at least twice the capacity when room() runs short.
 */
#include "base/text_buffer.h"

#include <algorithm>
#include <new>

namespace wirebrief {

void TextBuffer::grow(std::size_t size) {
    // Bounds the sum, so that neither it nor the doubling below can wrap.
    if (size > static_cast<std::size_t>(-1) / 4 - size_) throw std::bad_alloc();
    const std::size_t capacity = std::max({std::size_t{4096}, capacity_ * 2, size_ + size});
    char* data = BlockAllocator<char>().allocate(capacity);
    if (size_ > 0) std::memcpy(data, data_, size_);
    // Only after the copy, which still reads the old block.
    release();
    data_ = data;
    capacity_ = capacity;
}

}  // namespace wirebrief
