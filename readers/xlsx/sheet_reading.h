#pragma once
// How the workbook's first sheet and its shared strings are read: the one switch between reading
// in place on the calling thread and inflating the parts' data a few chunks ahead beside it
// (part_chunks.h). Either way gives the same rows, texts and errors; the run's schedule chooses.
// Where nothing may run beside (one processor, no thread), both read in place.

namespace wirebrief::xlsx {

struct SheetReading {
    bool inflateAhead = false;

    // Everything on the calling thread.
    static SheetReading inPlace() { return {}; }
    // The parts inflated beside the reading: what a run with two processors takes.
    static SheetReading beside() { return {.inflateAhead = true}; }
};

}  // namespace wirebrief::xlsx
