#pragma once
// The schedule of a run: which step runs beside which, and which steps spread over every thread.
// One schedule per mode (pads_schedule.cpp, pro_schedule.cpp) reads the tables and puts them in
// document order; the steps after reading run as stepLoop() says. The steps themselves are the
// plain functions of readers/ and schematic/, which know nothing of threads (base/parallel.h).
//
//   pads: the parts, then their order  ‖  the nets, then their order
//   pro:  the workbook  ‖  the netlist: pre-check, read, then pin names  ‖  nets, the nets'
//         order; then the designators' order
//   both: pin assignment, merge and document, each spread over every thread (the document's
//         pieces handed on in order)

#include <string>
#include <string_view>

#include "base/parallel.h"
#include "base/result.h"
#include "driver/input_files.h"
#include "schematic/document_order.h"
#include "schematic/tables.h"

namespace wirebrief {

// The tables of a run, with their document order.
struct RunTables {
    PartTable Parts;
    PinNameTable PinNames;
    NetTable Nets;
    DocumentOrder Order;
};

// What a mode's reading gives: the tables, or the logger's line that ends the run ("PADS Parse
// Error: ...", "BOM Error: ...").
using TablesRead = Result<RunTables>;

// pads mode: the tables of a Standard netlist's bytes, which they view into.
TablesRead readPadsTables(std::string_view content);

// pro mode: the workbook at `bomPath` and the netlist at `netlistPath`, read through `files`.
// With a `preCheckMode`, the netlist is also the pre-check's file, looked at for that mode: its
// warning is set in `warning` (printed by the caller before any reader's error).
TablesRead readProTables(const std::string& bomPath, const std::string& netlistPath, InputFiles& files,
                         std::string_view preCheckMode, std::string_view& warning);

// How the steps after reading run.
inline Loop stepLoop() { return Loop::onEveryThread(); }

}  // namespace wirebrief
