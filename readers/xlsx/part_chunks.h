#pragma once
// A part's data as every reader of XML parts takes it (xml_stream.h): first the head, then a
// chunk at a time. The chunks are inflated in place when asked for, or a few ahead beside the
// reader (base/hand_over.h), so that one chunk is tokenized while the next is inflated. The
// reader sees the same chunks, and the same error at the same chunk, either way: ahead, the
// same reads of the entry are made in the same order, only earlier, and handed on in order.
//
// Tested by XlsxZipPackage.PartChunksAheadGiveTheChunksAndTheErrorOfReadingInPlace and, through
// the fast path, by every comparison of tests/unit/support/xml_both_ways.cpp.

#include <cstddef>
#include <optional>
#include <vector>

#include "base/hand_over.h"
#include "base/result.h"
#include "readers/xlsx/zip_package.h"

namespace wirebrief::xlsx {

class PartChunks {
public:
    // Reads `input` (which must outlive this and is not to be read otherwise meanwhile) in chunks
    // of `chunkBytes`; `ahead`: inflated ahead beside the reader where that may run.
    PartChunks(ZipEntryReader& input, std::size_t chunkBytes, bool ahead);

    // The first read, into room for chunkBytes: reads until kXmlSniffBytes (xml_stream.h) are in (the
    // declaration surely among them) or the part ends, and gives how many bytes came (finished()
    // says whether that was the end); or the archive's error.
    Result<std::size_t> readHead(char* buffer);
    // The next chunk into `buffer` (room for chunkBytes): as input.read(buffer, chunkBytes) would
    // give it, its error included. After the end or an error, the same answer again.
    Result<std::size_t> read(char* buffer);

    // Whether the end or an error has been read.
    bool ended() const { return last_.has_value(); }
    // Whether the end has been read, without an error.
    bool finished() const { return last_ && last_->ok(); }
    // Inflates the rest and throws it away, so that its data is checked: success, or the error
    // of a read that failed (now or before).
    Status drain();

private:
    struct Chunk {
        std::vector<char> bytes;
        std::optional<Result<std::size_t>> got;
    };
    static constexpr std::size_t kChunksAhead = 5;

    Result<std::size_t> fetch(char* buffer);

    ZipEntryReader& input_;
    const std::size_t chunkBytes_;
    const bool ahead_;
    std::optional<Result<std::size_t>> last_;  // the end or the error, once read
    std::optional<HandOver<Chunk>> inflated_;  // made at the first chunk: after the head
};

}  // namespace wirebrief::xlsx
