#pragma once
// The fast path's reading of a part in stretches (xml_stretches.h): cuts the inflated bytes into
// stretches, reads some of them ahead beside the reading (base/work_beside.h) and feeds them all
// to the tokenizer in order.
//
// Kept equal to reading in place by the tests XlsxXmlStretches.* in
// tests/unit/xlsx_xml_fast_path_test.cpp, which read sheets in small stretches, every one read
// ahead that can be, against Expat; and by every comparison of tests/unit/support/xml_both_ways.cpp
// (the fuzz target fuzz/xml_fast_path_fuzz.cpp among them), which reads rows that way too.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/work_beside.h"
#include "readers/xlsx/part_chunks.h"
#include "readers/xlsx/sheet_reading.h"
#include "readers/xlsx/xml_stretches.h"
#include "readers/xlsx/xml_subset_tokenizer.h"

namespace wirebrief::xlsx {

class XmlStretchReader {
public:
    // `tokenizer` reads the part and stays this reader's until it is destroyed; `pending` are the
    // bytes it has not read yet (not the part's end), `chunks` give the rest. Starts reading
    // beside (started(): whether it could; if not, the caller reads on in place).
    XmlStretchReader(XmlSubsetTokenizer& tokenizer, PartChunks& chunks, XmlStretches& offer,
                     const SheetReading& reading, std::string_view pending);
    ~XmlStretchReader();
    XmlStretchReader(const XmlStretchReader&) = delete;
    XmlStretchReader& operator=(const XmlStretchReader&) = delete;

    bool started() const { return beside_ && beside_->started(); }

    // The next stretch, handed on where the tokenizer stands as it assumed, or read in place;
    // false, with nothing read, when the archive read after the last stretch failed.
    bool feed();
    // The bytes the tokenizer left for the next feed: the start of a token.
    std::size_t carried() const { return carry_.size(); }

private:
    struct Stretch {
        std::vector<char> bytes;
        bool last = false;  // nothing follows but the part's end (or a failed read)
        // Read ahead only when it begins at an opening: its handler and tokenizer, made when cut.
        std::unique_ptr<XmlStretch> recording;
        std::unique_ptr<XmlSubsetTokenizer> tokenizer;
        enum class Stage { Waiting, Ahead, Read } stage = Stage::Waiting;
        bool whole = false;  // read ahead: every byte, and it ended still reading
    };

    // Cuts stretches from the inflated bytes until enough wait ahead or the part's bytes end.
    void cutAhead();
    // Cuts the first `size` bytes of pending_ off as a stretch; `atOpening`: the rest begins at one.
    void cut(std::size_t size, bool last, bool atOpening);
    // The first stretch, once the reading may take it; whether what was read of it beside may
    // stand for reading it.
    std::shared_ptr<Stretch> takeFirst(bool& recorded);
    // Reads the stretch in place, after the bytes carried from the one before.
    void readInPlace(const Stretch& stretch);
    // Beside the reading: reads the stretch furthest ahead that waits, until stopped.
    void readStretchesBeside();
    std::shared_ptr<Stretch> nextToReadBeside();

    XmlSubsetTokenizer& tokenizer_;
    PartChunks& chunks_;
    XmlStretches& offer_;
    const SheetReading reading_;
    std::vector<char> pending_;      // inflated, not yet cut
    std::size_t searched_ = 0;       // pending_ holds no opening to cut at before this
    bool atOpening_ = false;         // pending_ begins at an opening
    bool lastCut_ = false;           // the last stretch is cut
    bool lastFed_ = false;           // the last stretch is fed
    std::vector<char> carry_;        // the start of a token that the last stretch read in place cut off

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Stretch>> stretches_;  // cut, in order; the first is read next
    bool stopping_ = false;
    std::optional<WorkBeside> beside_;  // last: it stops before the rest goes
};

}  // namespace wirebrief::xlsx
