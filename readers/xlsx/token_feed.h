#pragma once
// Where the fast path's tokenizer (xml_subset_tokenizer.h) takes its next bytes from: the part's
// chunks one after another (ChunkFeed, below), or its stretches, some of them read beside
// (xml_stretch_reader.h). The fast path (xml_fast_path.cpp) runs one loop over either and judges
// the tokenizer's state after each feed in one place.

#include <cstddef>
#include <string_view>
#include <vector>

#include "readers/xlsx/part_chunks.h"
#include "readers/xlsx/xml_subset_tokenizer.h"

namespace wirebrief::xlsx {

class TokenFeed {
public:
    virtual ~TokenFeed() = default;
    // Has the tokenizer read its next bytes, or take what was read of them beside; false, with
    // nothing read, when a read of the archive failed before them.
    virtual bool feed() = 0;
    // The bytes the tokenizer left for the next feed: the start of a token.
    virtual std::size_t carried() const = 0;
};

// The part's chunks in order, each after the bytes the tokenizer left of the one before.
class ChunkFeed final : public TokenFeed {
public:
    // The part begins with the head, already in `buffer` (room for kXmlChunkBytes), of which the
    // tokenizer reads from `start` on.
    ChunkFeed(XmlSubsetTokenizer& tokenizer, PartChunks& chunks, std::vector<char> buffer, std::size_t start,
              std::size_t size);

    bool feed() override;
    std::size_t carried() const override { return have_ - start_; }
    // The bytes not read yet, for a feed that takes over.
    std::string_view pending() const { return std::string_view(buffer_.data() + start_, have_ - start_); }

private:
    XmlSubsetTokenizer& tokenizer_;
    PartChunks& chunks_;
    std::vector<char> buffer_;
    std::size_t start_, have_;
    bool fed_ = false;  // the head has been fed
};

}  // namespace wirebrief::xlsx
