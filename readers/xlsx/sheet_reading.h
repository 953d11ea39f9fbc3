#pragma once
// How the workbook's first sheet and its shared strings are read: the one switch between reading
// in place on the calling thread and the two ways of reading beside it. Each way gives the same
// rows, texts and errors as reading in place; the run's schedule chooses. Where nothing may run
// beside (one processor, no thread), every way reads in place.

#include <cstddef>

namespace wirebrief::xlsx {

// A SheetReading of default fields reads everything on the calling thread.
struct SheetReading {
    // The parts' data is inflated a few chunks ahead beside the reading (part_chunks.h) and, once
    // the sink's selection is settled, the sheet's rows are read in stretches, some of them beside
    // the reading (xml_stretches.h).
    bool ahead = false;
    std::size_t stretchBytes = 128 * 1024;
    // For tests: the reading waits for every stretch read beside, so that every stretch that
    // can be is handed on; and counts those handed on.
    bool waitForStretches = false;
    std::size_t* handedOn = nullptr;

    // Both ways beside: what a run with two processors takes.
    static SheetReading beside() { return {.ahead = true}; }
};

}  // namespace wirebrief::xlsx
