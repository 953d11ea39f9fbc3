#pragma once
// The fast path's reading of a part in stretches (xml_stretches.h): cuts the inflated bytes into
// stretches, reads some of them ahead on a second thread and takes them all in order on the
// reading thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/result.h"
#include "readers/xlsx/read_ahead.h"
#include "readers/xlsx/xml_stretches.h"
#include "readers/xlsx/xml_subset_tokenizer.h"

namespace wirebrief::xlsx {

class XmlStretchReader {
public:
    // `tokenizer` reads the part in place and stays this reader's until it is destroyed;
    // `chunks` gives the part's bytes after those handed to run(). Starts the second thread
    // (started(): whether it could).
    XmlStretchReader(XmlSubsetTokenizer& tokenizer, ReadAhead& chunks, const XmlReadingAhead& ahead);
    ~XmlStretchReader();
    XmlStretchReader(const XmlStretchReader&) = delete;
    XmlStretchReader& operator=(const XmlStretchReader&) = delete;

    bool started() const { return thread_.joinable(); }

    // Reads the rest of the part, from `pending` (bytes not yet read by the tokenizer, not the
    // part's end) on, with the same outcomes as reading in place: the tokenizer's state tells
    // how it ended. When it gives up, resumeAt is set (an archive read that failed included).
    Status run(std::string_view pending);

    std::optional<std::uint64_t> resumeAt;
    const char* reason = "";

private:
    struct Stretch {
        std::vector<char> bytes;
        bool last = false;  // nothing follows but the part's end (or a failed read)
        // Read ahead only when it begins at an opening: its handler and tokenizer, made when cut.
        std::unique_ptr<XmlStretch> recording;
        std::unique_ptr<XmlSubsetTokenizer> tokenizer;
        enum class Stage { Waiting, Ahead, Read, InPlace } stage = Stage::Waiting;
        bool whole = false;  // read ahead: every byte, and it ended still reading
    };

    // Cuts stretches from the inflated bytes until enough wait ahead or the part's bytes end.
    void cutAhead();
    // Pulls one more chunk into pending_; false at the end or a failed read.
    bool pull();
    // Cuts the first `size` bytes of pending_ off as a stretch; `atOpening`: the rest begins at one.
    void cut(std::size_t size, bool last, bool atOpening);
    // The second thread: reads the stretch furthest ahead that waits, until stopped.
    void readAhead();
    // After the handler stopped: the rest of the part is inflated and thrown away.
    Status drain();
    void giveUp(const char* why) {
        resumeAt = tokenizer_.offset();
        reason = why;
    }

    XmlSubsetTokenizer& tokenizer_;
    ReadAhead& chunks_;
    const XmlReadingAhead ahead_;
    std::vector<char> pending_;      // inflated, not yet cut
    std::size_t searched_ = 0;       // pending_ holds no opening to cut at before this
    bool atOpening_ = false;         // pending_ begins at an opening
    bool lastCut_ = false;           // the last stretch is cut
    bool ended_ = false;             // the part's bytes are all in
    std::optional<std::string> failed_;  // the archive read that failed

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Stretch>> stretches_;  // cut, in order; the first is read next
    bool stopping_ = false;
    std::jthread thread_;  // last: it stops before the rest goes
};

}  // namespace wirebrief::xlsx
