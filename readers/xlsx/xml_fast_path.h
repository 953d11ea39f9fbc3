#pragma once
// The fast path for the largest parts of a workbook, the sheets and the shared strings: a reader
// of the well-formed subset of XML that spreadsheet writers produce, handing the same events to
// the same handlers as Expat (xml_stream.h) does. Expat stays the reference: the fast path
// gives a part to it whenever it meets anything outside its subset or not well-formed, and
// every error about the markup is Expat's. See xml_fast_path.cpp for what the subset is and
// which tests keep it equal to Expat.

#include <cstdint>
#include <string_view>

#include "readers/xlsx/xml_stream.h"
#include "readers/xlsx/sheet_reading.h"
#include "readers/xlsx/xml_stretches.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

// Which reader a part goes through.
enum class XmlReader {
    FastPath,  // the fast path, which gives the part to Expat when it has to
    Expat,     // Expat alone
};

// How the fast path took one part, for tests and measurements.
struct XmlFastPathTrace {
    bool handedOver = false;     // Expat read the part (from its start, handing on what was new)
    std::uint64_t resumedAt = 0; // the byte of the part's text from which Expat's events counted
    const char* reason = "";     // why the fast path gave the part to Expat
};

// Parses one part with the same result as parseXmlPart: the same events in the same order
// (a text may come in other pieces), the same errors.
// `reading` says whether the part is inflated ahead and read in the `stretches` that its handler
// offers (nothing: it offers none), beside the reading (sheet_reading.h).
Status parseXmlPartFast(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix = {}, XmlFastPathTrace* trace = nullptr,
                        const SheetReading& reading = {}, XmlStretches* stretches = nullptr);

// parseXmlPartFast or parseXmlPart.
Status parseXmlPartWith(XmlReader reader, ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                        std::string_view xmlErrorPrefix = {}, const SheetReading& reading = {},
                        XmlStretches* stretches = nullptr);

}  // namespace wirebrief::xlsx
