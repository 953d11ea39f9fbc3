// The read-ahead of read_ahead.h.
//
// What it gains, on the boards of bench/gen_boards.py (hyperfine, medians, beside the same build
// reading in place, on the 2-core machine): a pro run L 462 -> 406 ms, XL 2,288 -> 2,122 ms,
// at the same peak memory (60 MB at L); inflating was some 19 % of the workbook's instructions.
// Four chunks of 128 KiB ahead are enough: the tokenizer is the slower of the two.
#include "readers/xlsx/read_ahead.h"

#include <cstring>
#include <new>
#include <system_error>

#include "base/parallel.h"

namespace wirebrief::xlsx {

ReadAhead::ReadAhead(ZipEntryReader& input, std::size_t chunkBytes) : input_(input), chunkBytes_(chunkBytes) {
    if (threadCount() < 2) return;
    try {
        ring_.resize(kChunksAhead);
        for (Chunk& chunk : ring_) chunk.bytes.resize(chunkBytes_);
        thread_ = std::jthread([this] { inflate(); });
    } catch (const std::system_error&) {
        ring_.clear();  // no thread: the chunks are read in place
    } catch (const std::bad_alloc&) {
        ring_.clear();
    }
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void ReadAhead::inflate() {
    for (std::size_t at = 0;; at = (at + 1) % kChunksAhead) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || filled_ < kChunksAhead; });
            if (stopping_) return;
        }
        // The reader does not touch this chunk until it is counted as filled.
        Chunk& chunk = ring_[at];
        bool last = true;
        try {
            chunk.got = input_.read(chunk.bytes.data(), chunkBytes_);
            last = !*chunk.got || chunk.got->value() == 0;
        } catch (...) {
            chunk.thrown = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            ++filled_;
        }
        changed_.notify_all();
        if (last) return;
    }
}

Result<std::size_t> ReadAhead::read(char* buffer) {
    if (last_) return *last_;
    if (!thread_.joinable()) {
        Result<std::size_t> got = input_.read(buffer, chunkBytes_);
        if (!got || got.value() == 0) last_ = got;
        return got;
    }
    Chunk* chunk = nullptr;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_ > 0; });
        chunk = &ring_[next_];
    }
    if (chunk->thrown) std::rethrow_exception(chunk->thrown);
    Result<std::size_t> got = std::move(*chunk->got);
    chunk->got.reset();
    if (got && got.value() > 0) {
        std::memcpy(buffer, chunk->bytes.data(), got.value());
    } else {
        last_ = got;
    }
    {
        std::lock_guard lock(mutex_);
        next_ = (next_ + 1) % kChunksAhead;
        --filled_;
    }
    changed_.notify_all();
    return got;
}

}  // namespace wirebrief::xlsx
