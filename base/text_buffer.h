#pragma once
// A growing buffer of bytes that its writer fills through a pointer: room() makes space for an
// upper bound of what comes next and hands out where it goes, commit() says where it ended.
// Unlike std::string it neither checks its capacity byte by byte nor fills the space it makes.
// A large buffer lies in blocks of its own (block_vector.h).

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/block_vector.h"
#include "base/short_bytes.h"

namespace wirebrief {

class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer() { release(); }
    TextBuffer(TextBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TextBuffer& operator=(TextBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Where at least `size` more bytes may be written. Throws std::bad_alloc.
    char* room(std::size_t size) {
        if (capacity_ - size_ < size) grow(size);
        return data_ + size_;
    }
    // The bytes written from room() up to `end` belong to the text.
    void commit(char* end) { size_ = static_cast<std::size_t>(end - data_); }

    void append(std::string_view text) {
        copyBytes(room(text.size()), text.data(), text.size());
        size_ += text.size();
    }
    void push(char c) {
        *room(1) = c;
        ++size_;
    }

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    char back() const { return data_[size_ - 1]; }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t size);
    void release() {
        if (data_ != nullptr) BlockAllocator<char>().deallocate(data_, capacity_);
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace wirebrief
