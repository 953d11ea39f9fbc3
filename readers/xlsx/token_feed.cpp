#include "readers/xlsx/token_feed.h"

#include <cstring>

namespace wirebrief::xlsx {

ChunkFeed::ChunkFeed(XmlSubsetTokenizer& tokenizer, PartChunks& chunks, std::vector<char> buffer, std::size_t start,
                     std::size_t size)
    : tokenizer_(tokenizer), chunks_(chunks), buffer_(std::move(buffer)), start_(start), have_(size) {}

bool ChunkFeed::feed() {
    if (fed_) {
        const std::size_t carry = have_ - start_;
        std::memmove(buffer_.data(), buffer_.data() + start_, carry);
        if (buffer_.size() < carry + kXmlChunkBytes) buffer_.resize(carry + kXmlChunkBytes);
        Result<std::size_t> got = chunks_.read(buffer_.data() + carry);
        if (!got) return false;
        have_ = carry + got.value();
        start_ = 0;
    }
    fed_ = true;
    start_ += tokenizer_.read(buffer_.data() + start_, have_ - start_, chunks_.finished());
    return true;
}

}  // namespace wirebrief::xlsx
