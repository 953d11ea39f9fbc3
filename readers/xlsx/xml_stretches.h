#pragma once
// Reading a part on two threads. Most of a sheet is a long run of sibling elements (rows) in the
// same surroundings; the fast path (xml_fast_path.h) cuts what it has inflated into stretches
// that begin where such an element opens, and a second thread reads stretches ahead, each from a
// copy of the surroundings, into a handler of its own that records what the stretch hands on.
// The reading thread then takes the stretches in order: where it stands in exactly the state a
// stretch assumed, and the stretch was read whole without a fault, the recording is handed on in
// its place; anything else (a refusal, an error, another state, a stretch not yet read) makes it
// read the stretch itself. So the handler sees the same events' effects in the same order, and
// every error and every hand-over to Expat comes from the reading thread as before.
//
// The test that keeps it equal to reading in place: see xml_stretch_reader.h.

#include <cstddef>
#include <memory>
#include <string_view>

#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

// One stretch read ahead: a handler that records instead of handing on.
class XmlStretch {
public:
    virtual ~XmlStretch() = default;
    // The handler that takes the stretch's events (on the second thread).
    virtual XmlHandler& handler() = 0;
    // On the reading thread, where the stretch begins: hands on what was recorded, as the
    // handler would have taken the events, and returns true; or hands on nothing and returns
    // false when the recording cannot stand for them.
    virtual bool handOn() = 0;
};

// What a handler offers for reading ahead.
class XmlStretches {
public:
    virtual ~XmlStretches() = default;
    // The start of the elements that stretches begin with ("<row"); a name character may not
    // follow it.
    virtual std::string_view opening() const = 0;
    // The depth of their parent element (1: the root).
    virtual std::size_t parentDepth() const = 0;
    // Whether stretches may be cut now (asked on the reading thread between reads).
    virtual bool ready() const = 0;
    // A stretch's recording handler, made on the reading thread.
    virtual std::unique_ptr<XmlStretch> newStretch() = 0;
};

}  // namespace wirebrief::xlsx
