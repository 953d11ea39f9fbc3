// The reading in stretches of xml_stretch_reader.h.
//
// What it gains, on the boards of bench/gen_boards.py, against the same build reading the sheet
// in place (medians of runs taken in turn on the 2-core machine): a pro run L 348 -> 298 ms (11
// runs), XL 1,749 -> 1,542 ms (5 runs), the same documents; peak memory L 59.7 -> 61.0 MB, XL
// 246 -> 249 MB. In a pro run the sheet was the critical path, and the second core idled once the
// netlist was read; now it reads about two stretches in three.
//
// Kept equal to reading in place by the tests XlsxXmlStretches.* in
// tests/unit/xlsx_xml_fast_path_test.cpp, which read sheets in small stretches, every one read
// ahead that can be, against Expat; and by every comparison of tests/unit/support/xml_both_ways.cpp
// (the fuzz target fuzz/xml_fast_path_fuzz.cpp among them), which reads rows that way too.
#include "readers/xlsx/xml_stretch_reader.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "base/parallel.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

// How many stretches are cut ahead of the one being read: the second thread reads the one
// furthest ahead, so it may be this many times slower than the reading thread (the netlist's
// readers and the inflating share its core) and still be done in time.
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

XmlStretchReader::XmlStretchReader(XmlSubsetTokenizer& tokenizer, ReadAhead& chunks, const XmlReadingAhead& ahead)
    : tokenizer_(tokenizer), chunks_(chunks), ahead_(ahead) {
    if (ahead_.stretches == nullptr || threadCount() < 2) return;
    try {
        thread_ = std::jthread([this] { readAhead(); });
    } catch (const std::system_error&) {
        // No second thread: the part is read in place.
    }
}

XmlStretchReader::~XmlStretchReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool XmlStretchReader::pull() {
    if (ended_ || failed_) return false;
    const std::size_t have = pending_.size();
    pending_.resize(have + kXmlChunkBytes);
    Result<std::size_t> got = chunks_.read(pending_.data() + have);
    pending_.resize(have + (got ? got.value() : 0));
    if (!got) {
        failed_ = got.error();
        return false;
    }
    ended_ = got.value() == 0;
    return !ended_;
}

void XmlStretchReader::cut(std::size_t size, bool last, bool atOpening) {
    auto stretch = std::make_shared<Stretch>();
    stretch->bytes.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size));
    stretch->last = last;
    // A stretch that begins at an opening, inside the parent, is read ahead from a copy of the
    // tokenizer's state there. The last one holds the parent's end, which stops it: not that one.
    const std::size_t depth = ahead_.stretches->parentDepth();
    if (atOpening_ && !last && tokenizer_.depth() >= depth) {
        stretch->recording = ahead_.stretches->newStretch();
        stretch->tokenizer = std::make_unique<XmlSubsetTokenizer>(stretch->recording->handler(), std::string_view(),
                                                                  tokenizer_, depth);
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
    const std::string_view opening = ahead_.stretches->opening();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (lastCut_ || stretches_.size() >= kStretchesAhead) return;
        }
        if (ended_ || failed_) {
            cut(pending_.size(), true, false);
            lastCut_ = true;
            return;
        }
        const std::string_view bytes(pending_.data(), pending_.size());
        const std::size_t from = std::max(searched_, ahead_.stretchBytes);
        if (const std::size_t at = findOpening(bytes, opening, from); at != std::string_view::npos) {
            cut(at, false, true);
            continue;
        }
        // So long without an opening (elements of another name or prefix): a stretch that is read
        // in place, so that what is held stays bounded.
        if (bytes.size() >= 4 * ahead_.stretchBytes + kXmlChunkBytes) {
            cut(bytes.size(), false, false);
            continue;
        }
        // An opening may begin in the last few bytes.
        if (bytes.size() > from + opening.size()) searched_ = bytes.size() - opening.size();
        pull();
    }
}

void XmlStretchReader::readAhead() {
    for (;;) {
        std::shared_ptr<Stretch> stretch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                if (stopping_) return true;
                // The one furthest ahead that waits (not the first: the reading thread takes it
                // next); the nearest when the reading thread waits for it.
                const std::size_t count = stretches_.size();
                for (std::size_t k = 0; k < count; ++k) {
                    const std::size_t i = ahead_.waitForStretches ? k : count - 1 - k;
                    const std::shared_ptr<Stretch>& candidate = stretches_[i];
                    if (candidate->stage == Stretch::Stage::Waiting && candidate->tokenizer &&
                        (i > 0 || ahead_.waitForStretches)) {
                        stretch = candidate;
                        return true;
                    }
                }
                return false;
            });
            if (stopping_) return;
            stretch->stage = Stretch::Stage::Ahead;
        }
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

Status XmlStretchReader::drain() {
    while (!ended_ && !failed_) {
        pending_.clear();
        pull();
    }
    return failed_ ? fail(*failed_) : success();
}

Status XmlStretchReader::run(std::string_view pending) {
    pending_.assign(pending.begin(), pending.end());
    std::vector<char> carry;  // the start of a token that the last stretch read in place cut off
    for (;;) {
        cutAhead();
        std::shared_ptr<Stretch> stretch;
        bool recorded = false;
        {
            std::unique_lock lock(mutex_);
            stretch = stretches_.front();
            if (ahead_.waitForStretches && stretch->tokenizer && started()) {
                changed_.wait(lock, [&] { return stretch->stage == Stretch::Stage::Read; });
            }
            if (stretch->stage == Stretch::Stage::Waiting) stretch->stage = Stretch::Stage::InPlace;
            // A stretch still being read ahead is read here too: the reading thread never waits.
            recorded = stretch->stage == Stretch::Stage::Read && stretch->whole;
        }
        if (recorded && carry.empty() && tokenizer_.sameState(*stretch->tokenizer) && stretch->recording->handOn()) {
            tokenizer_.passOver(*stretch->tokenizer);
            if (ahead_.handedOn != nullptr) ++*ahead_.handedOn;
        } else {
            const std::vector<char>& bytes = stretch->bytes;
            if (!carry.empty()) carry.insert(carry.end(), bytes.begin(), bytes.end());
            const std::vector<char>& in = carry.empty() ? bytes : carry;
            const bool final = stretch->last && ended_;
            const std::size_t used = tokenizer_.read(in.data(), in.size(), final);
            std::vector<char> rest(in.begin() + static_cast<std::ptrdiff_t>(used), in.end());
            carry.swap(rest);
        }
        {
            std::lock_guard lock(mutex_);
            stretches_.pop_front();
        }
        changed_.notify_all();
        switch (tokenizer_.state()) {
        case XmlSubsetTokenizer::State::GivingUp:
            giveUp(tokenizer_.reason());
            return success();
        case XmlSubsetTokenizer::State::Stopped:
            if (tokenizer_.error()) return fail(*tokenizer_.error());
            // As reading in place does, the rest is inflated and thrown away, so that its data
            // is checked.
            return drain();
        case XmlSubsetTokenizer::State::Finished:
            return success();
        case XmlSubsetTokenizer::State::Reading:
            break;
        }
        if (carry.size() > kMaxXmlTokenBytes) {
            giveUp("a long token");
            return success();
        }
        if (stretch->last) {
            // Still reading at the last bytes: the archive read after them failed. Expat may
            // meet damage in the markup before this point: it decides which error comes first.
            giveUp("an archive read that failed");
            return success();
        }
    }
}

}  // namespace wirebrief::xlsx
