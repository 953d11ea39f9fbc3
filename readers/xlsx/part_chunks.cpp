#include "readers/xlsx/part_chunks.h"

#include <cstring>

#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

PartChunks::PartChunks(ZipEntryReader& input, std::size_t chunkBytes, bool ahead)
    : input_(input), chunkBytes_(chunkBytes), ahead_(ahead) {}

Result<std::size_t> PartChunks::readHead(char* buffer) {
    std::size_t size = 0;
    while (size < kXmlSniffBytes) {
        Result<std::size_t> got = input_.read(buffer + size, chunkBytes_ - size);
        if (!got || got.value() == 0) {
            last_ = got;
            if (!got) return fail(got.error());
            break;
        }
        size += got.value();
    }
    return size;
}

Result<std::size_t> PartChunks::read(char* buffer) {
    if (last_) return *last_;
    Result<std::size_t> got = fetch(buffer);
    if (!got || got.value() == 0) last_ = got;
    return got;
}

Result<std::size_t> PartChunks::fetch(char* buffer) {
    if (!ahead_) return input_.read(buffer, chunkBytes_);
    if (!inflated_) {
        inflated_.emplace(kChunksAhead, Chunk{std::vector<char>(chunkBytes_), std::nullopt}, [this](Chunk& chunk) {
            chunk.got = input_.read(chunk.bytes.data(), chunkBytes_);
            return *chunk.got && chunk.got->value() > 0;
        });
    }
    Chunk& chunk = inflated_->next();
    if (*chunk.got && chunk.got->value() > 0) std::memcpy(buffer, chunk.bytes.data(), chunk.got->value());
    return *chunk.got;
}

Status PartChunks::drain() {
    std::vector<char> scratch(ended() ? 0 : chunkBytes_);
    while (!ended()) static_cast<void>(read(scratch.data()));
    return *last_ ? success() : fail(last_->error());
}

}  // namespace wirebrief::xlsx
