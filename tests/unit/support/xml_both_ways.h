#pragma once
// One part read both ways, by Expat alone and by the fast path (xml_fast_path.h), for the tests
// and the fuzz target that keep the two equal. Each reading is described as a text: what a
// handler saw, the rows of a sheet or the shared strings, or the error.

#include <optional>
#include <string>

#include "readers/xlsx/sheet_reader.h"
#include "readers/xlsx/xml_fast_path.h"
#include "readers/xlsx/zip_package.h"

namespace wirebrief::testing {

// A recording handler that stops at its Nth element event (0: never), with an error (a syntax
// error at its position) or without.
struct StopPlan {
    unsigned atEvent = 0;
    bool withError = false;
};

// Each element as "<{ns}local {ns}name=value ...>" and "</{ns}local>", the text between them with
// its pieces joined; then "| error" when the parse failed.
std::string partEvents(xlsx::XmlReader reader, xlsx::ZipPackage& package, const xlsx::ZipEntry& entry,
                       StopPlan stop = {}, xlsx::XmlFastPathTrace* trace = nullptr);

// The part read as a sheet (every column, a few styles, a small shared-string table): its rows, or
// the error.
std::string partAsSheet(xlsx::XmlReader reader, xlsx::ZipPackage& package, const xlsx::ZipEntry& entry,
                        const xlsx::SheetReading& reading = {});

// Reading beside in stretches of `stretchBytes`, waiting for every one read beside, and counting
// those handed on.
xlsx::SheetReading stretchesOf(std::size_t stretchBytes, std::size_t* handedOn = nullptr);

// The part read as the shared-string table: its entries, or the error.
std::string partAsSharedStrings(xlsx::XmlReader reader, xlsx::ZipPackage& package, const xlsx::ZipEntry& entry,
                                const xlsx::SheetReading& reading = {});

// Reads the first entry of the archive all three ways with each reader (events also with the stop
// plan; rows also in stretches of 64 bytes, every one read ahead that can be) and gives the first
// difference, or nothing.
std::optional<std::string> fastPathDifference(const std::string& archive, StopPlan stop = {});

// The XML in an archive of one entry, "xl/part.xml", stored or deflated.
std::string onePartArchive(const std::string& xml, bool deflate = false);

}  // namespace wirebrief::testing
