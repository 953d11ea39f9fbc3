#pragma once
// Reading a whole file into memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/memory_block.h"
#include "base/result.h"

namespace wirebrief {

// The bytes of a file, held in a block of their own (base/memory_block.h): the tables of a run
// view into them.
class FileContent {
public:
    FileContent() = default;
    // A copy of bytes already in memory.
    explicit FileContent(std::string_view bytes);

    std::string_view text() const { return {block_.data(), size_}; }
    std::size_t size() const { return size_; }

private:
    friend Result<FileContent> readWholeFile(const std::string& path);
    MemoryBlock block_;
    std::size_t size_ = 0;
};

// Reads a whole file into memory. On failure the error text is "open PATH: reason" or
// "read PATH: reason", with the path as given and the system's reason in lower case. A FIFO
// without a writer reads as empty instead of blocking. Allocation failure throws std::bad_alloc.
Result<FileContent> readWholeFile(const std::string& path);

}  // namespace wirebrief
