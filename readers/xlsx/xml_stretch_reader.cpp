// The reading in stretches of xml_stretch_reader.h. In a pro run the sheet is the critical path;
// read beside, about two stretches in three need no reading on the reading thread (figures:
// bench/NOTES.md).
#include "readers/xlsx/xml_stretch_reader.h"

#include <algorithm>
#include <new>

#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

// How many stretches are cut ahead of the one being read: the stretches beside are read from the
// one furthest ahead, so that reading may be this many times slower than the reading thread (the
// netlist's readers and the inflating share its core) and still be done in time.
constexpr std::size_t kStretchesAhead = 8;

// The first opening at or after `from` that a byte ending a name follows; npos when there is
// none, or when the bytes end before that byte.
std::size_t findOpening(std::string_view bytes, std::string_view opening, std::size_t from) {
    for (std::size_t at = bytes.find(opening, from); at != std::string_view::npos; at = bytes.find(opening, at + 1)) {
        const std::size_t after = at + opening.size();
        if (after == bytes.size()) return std::string_view::npos;
        const char c = bytes[after];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '/') return at;
    }
    return std::string_view::npos;
}

}  // namespace

XmlStretchReader::XmlStretchReader(XmlSubsetTokenizer& tokenizer, PartChunks& chunks, XmlStretches& offer,
                                   const SheetReading& reading, std::string_view pending)
    : tokenizer_(tokenizer), chunks_(chunks), offer_(offer), reading_(reading), pending_(pending.begin(), pending.end()) {
    beside_.emplace([this] { readStretchesBeside(); });
}

XmlStretchReader::~XmlStretchReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    beside_.reset();
}

void XmlStretchReader::cut(std::size_t size, bool last, bool atOpening) {
    auto stretch = std::make_shared<Stretch>();
    stretch->bytes.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size));
    stretch->last = last;
    // A stretch that begins at an opening, inside the parent, is read ahead from a copy of the
    // tokenizer's state there. The last one holds the parent's end, which stops it: not that one.
    const std::size_t depth = offer_.parentDepth();
    if (atOpening_ && !last && tokenizer_.depth() >= depth) {
        stretch->recording = offer_.newStretch();
        stretch->tokenizer = std::make_unique<XmlSubsetTokenizer>(stretch->recording->handler(), tokenizer_, depth);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size));
    searched_ = 0;
    atOpening_ = atOpening;
    {
        std::lock_guard lock(mutex_);
        stretches_.push_back(std::move(stretch));
    }
    changed_.notify_all();
}

void XmlStretchReader::cutAhead() {
    const std::string_view opening = offer_.opening();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (lastCut_ || stretches_.size() >= kStretchesAhead) return;
        }
        if (chunks_.ended()) {
            cut(pending_.size(), true, false);
            lastCut_ = true;
            return;
        }
        const std::string_view bytes(pending_.data(), pending_.size());
        const std::size_t from = std::max(searched_, reading_.stretchBytes);
        if (const std::size_t at = findOpening(bytes, opening, from); at != std::string_view::npos) {
            cut(at, false, true);
            continue;
        }
        // So long without an opening (elements of another name or prefix): a stretch that is read
        // in place, so that what is held stays bounded.
        if (bytes.size() >= 4 * reading_.stretchBytes + kXmlChunkBytes) {
            cut(bytes.size(), false, false);
            continue;
        }
        // An opening may begin in the last few bytes; the next chunk is pulled in after them.
        if (bytes.size() > from + opening.size()) searched_ = bytes.size() - opening.size();
        const std::size_t have = pending_.size();
        pending_.resize(have + kXmlChunkBytes);
        Result<std::size_t> got = chunks_.read(pending_.data() + have);
        pending_.resize(have + (got ? got.value() : 0));
    }
}

std::shared_ptr<XmlStretchReader::Stretch> XmlStretchReader::nextToReadBeside() {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Stretch> stretch;
    changed_.wait(lock, [&] {
        if (stopping_) return true;
        // The one furthest ahead that waits (not the first: the reading thread takes it next);
        // the nearest when the reading thread waits for it.
        const std::size_t count = stretches_.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = reading_.waitForStretches ? k : count - 1 - k;
            const std::shared_ptr<Stretch>& candidate = stretches_[i];
            if (candidate->stage == Stretch::Stage::Waiting && candidate->tokenizer &&
                (i > 0 || reading_.waitForStretches)) {
                stretch = candidate;
                return true;
            }
        }
        return false;
    });
    if (stopping_) return nullptr;
    stretch->stage = Stretch::Stage::Ahead;
    return stretch;
}

void XmlStretchReader::readStretchesBeside() {
    while (std::shared_ptr<Stretch> stretch = nextToReadBeside()) {
        bool whole = false;
        try {
            const std::size_t used = stretch->tokenizer->read(stretch->bytes.data(), stretch->bytes.size(), false);
            whole = used == stretch->bytes.size() && stretch->tokenizer->state() == XmlSubsetTokenizer::State::Reading;
        } catch (const std::bad_alloc&) {
            // Short of memory here: the reading thread reads the stretch itself.
        }
        {
            std::lock_guard lock(mutex_);
            stretch->whole = whole;
            stretch->stage = Stretch::Stage::Read;
        }
        changed_.notify_all();
    }
}

std::shared_ptr<XmlStretchReader::Stretch> XmlStretchReader::takeFirst(bool& recorded) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Stretch> stretch = stretches_.front();
    if (reading_.waitForStretches && stretch->tokenizer) {
        changed_.wait(lock, [&] { return stretch->stage == Stretch::Stage::Read; });
    }
    // The first is never taken beside (unless waited for, above); one still being read ahead is
    // read here too: the reading thread never waits.
    recorded = stretch->stage == Stretch::Stage::Read && stretch->whole;
    return stretch;
}

void XmlStretchReader::readInPlace(const Stretch& stretch) {
    const std::vector<char>& bytes = stretch.bytes;
    if (!carry_.empty()) carry_.insert(carry_.end(), bytes.begin(), bytes.end());
    const std::vector<char>& in = carry_.empty() ? bytes : carry_;
    const bool final = stretch.last && chunks_.finished();
    const std::size_t used = tokenizer_.read(in.data(), in.size(), final);
    std::vector<char> rest(in.begin() + static_cast<std::ptrdiff_t>(used), in.end());
    carry_.swap(rest);
}

bool XmlStretchReader::feed() {
    // Still reading after the last bytes: the archive read after them failed.
    if (lastFed_) return false;
    cutAhead();
    bool recorded = false;
    std::shared_ptr<Stretch> stretch = takeFirst(recorded);
    if (recorded && carry_.empty() && tokenizer_.sameState(*stretch->tokenizer) && stretch->recording->handOn()) {
        tokenizer_.passOver(*stretch->tokenizer);
        if (reading_.handedOn != nullptr) ++*reading_.handedOn;
    } else {
        readInPlace(*stretch);
    }
    lastFed_ = stretch->last;
    {
        std::lock_guard lock(mutex_);
        stretches_.pop_front();
    }
    changed_.notify_all();
    return true;
}

}  // namespace wirebrief::xlsx
