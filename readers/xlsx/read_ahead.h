#pragma once
// Inflating a part on a thread of its own, a few chunks ahead of the reader that takes them: the
// fast path (xml_fast_path.h) tokenizes one chunk while the next is inflated. In a pro run the
// workbook is the longest of the three reads, and the second core idles once the netlist is read.
//
// What it gains: see read_ahead.cpp. The reader sees the same chunks and the same error at the
// same chunk as when it reads the entry itself, which every workbook test and the fast path's
// fuzz target check (they read through it), and tests/unit/xlsx_zip_package_test.cpp's
// ReadAhead cases compare directly.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/result.h"
#include "readers/xlsx/zip_package.h"

namespace wirebrief::xlsx {

class ReadAhead {
public:
    // Reads `input` in chunks of `chunkBytes`; `input` must outlive this and is not to be used
    // otherwise while this exists (nor is its package). Where no second thread may run or start,
    // the chunks are read in place, on demand.
    ReadAhead(ZipEntryReader& input, std::size_t chunkBytes);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk into `buffer` (room for chunkBytes): as input.read(buffer, chunkBytes) would
    // give it, its error included. After the end or an error, the same answer again.
    Result<std::size_t> read(char* buffer);

private:
    struct Chunk {
        std::vector<char> bytes;
        std::optional<Result<std::size_t>> got;  // set once read
        std::exception_ptr thrown;               // what reading it threw instead
    };
    static constexpr std::size_t kChunksAhead = 4;

    void inflate();

    ZipEntryReader& input_;
    const std::size_t chunkBytes_;
    std::vector<Chunk> ring_;
    std::size_t next_ = 0;   // the chunk read() takes next
    std::size_t filled_ = 0; // chunks inflated and not yet taken
    bool stopping_ = false;
    std::optional<Result<std::size_t>> last_;  // the end or the error, once taken
    std::mutex mutex_;
    std::condition_variable changed_;
    std::jthread thread_;  // last: it stops before the rest goes
};

}  // namespace wirebrief::xlsx
