#include "unit/support/xml_both_ways.h"

#include "readers/xlsx/cell_text.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/sheet_reader.h"
#include "readers/xlsx/styles.h"
#include "unit/support/sheet_rows.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::testing {

namespace {

using namespace xlsx;

constexpr const char* kSpaces[] = {"", "{main}", "{r}", "{pkg}", "{other}"};

class Recorder : public XmlHandler {
public:
    explicit Recorder(StopPlan stop) : stop_(stop) {}

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        flush();
        out += "<" + describe(name);
        for (const XmlAttribute& attribute : attributes) {
            out += " " + describe(attribute.name) + "=\"" + std::string(attribute.value) + "\"";
        }
        out += ">";
        event();
    }

    void endElement(const XmlName& name) override {
        flush();
        out += "</" + describe(name) + ">";
        event();
    }

    void characters(std::string_view piece) override {
        text_ += piece;
        // Bounded, so that a long text does not make the record grow past use.
        if (text_.size() > (1u << 16)) text_.erase(1u << 15, text_.size() - (1u << 16));
    }

    std::string finish() {
        flush();
        return std::move(out);
    }

private:
    static std::string describe(const XmlName& name) {
        return kSpaces[static_cast<int>(name.ns)] + std::string(name.local);
    }

    void flush() {
        if (text_.empty()) return;
        out += "[" + text_ + "]";
        text_.clear();
    }

    void event() {
        if (++events_ != stop_.atEvent) return;
        if (stop_.withError) {
            stopWithError(syntaxError("stopped at event " + std::to_string(events_)));
        } else {
            stopParsing();
        }
    }

    StopPlan stop_;
    unsigned events_ = 0;
    std::string text_;
    std::string out;
};

SharedStrings smallTable() {
    SharedStrings strings;
    MemoryBudget budget;
    for (const char* text : {"Ref Designator", "Description", "", " R1 ", "10k\n1%"}) (void)strings.append(text, budget);
    return strings;
}

CellStyles someStyles() {
    CellStyles styles;
    styles.codes = {CellFormat{"0.00", false, false}, CellFormat{"General", true, false},
                    CellFormat{"yyyy-mm-dd", false, false}};
    styles.cellFormats = {-1, 0, 1, 2};
    return styles;
}

}  // namespace

std::string partEvents(XmlReader reader, ZipPackage& package, const ZipEntry& entry, StopPlan stop,
                       XmlFastPathTrace* trace) {
    Recorder recorder(stop);
    Status parsed = reader == XmlReader::FastPath ? parseXmlPartFast(package, entry, recorder, "part: ", trace)
                                                  : parseXmlPart(package, entry, recorder, "part: ");
    std::string out = recorder.finish();
    return parsed ? out : out + " | " + parsed.error();
}

SheetReading stretchesOf(std::size_t stretchBytes, std::size_t* handedOn) {
    SheetReading reading = SheetReading::beside();
    reading.stretchBytes = stretchBytes;
    reading.waitForStretches = true;
    reading.handedOn = handedOn;
    return reading;
}

std::string partAsSheet(XmlReader reader, ZipPackage& package, const ZipEntry& entry, const SheetReading& reading) {
    static const SharedStrings strings = smallTable();
    static const CellStyles styles = someStyles();
    CellTextMaker texts(strings, false);
    RowCollector collector;
    Status read = readSheetRows(package, entry, "Sheet1", styles, texts, collector, reader, reading);
    if (!read) return "error: " + read.error();
    std::string out;
    for (const SheetRow& row : collector.take()) {
        out += std::to_string(row.position) + "/" + std::to_string(row.length) + ":";
        for (const auto& [column, text] : row.cells) out += " " + std::to_string(column) + "=" + text;
        out += "\n";
    }
    return out;
}

std::string partAsSharedStrings(XmlReader reader, ZipPackage& package, const ZipEntry& entry,
                                const SheetReading& reading) {
    MemoryBudget budget;
    auto strings = readSharedStrings(package, entry, budget, reader, reading);
    if (!strings) return "error: " + strings.error();
    std::string out;
    for (std::size_t i = 0; i < strings->size(); ++i) out += "[" + std::string(strings->at(i)) + "]";
    return out;
}

std::optional<std::string> fastPathDifference(const std::string& archive, StopPlan stop) {
    auto opened = ZipPackage::open(archive);
    if (!opened) return std::nullopt;
    ZipPackage& package = *opened.value();
    if (package.entries().empty()) return std::nullopt;
    const ZipEntry& entry = package.entries().front();

    auto compare = [](const char* what, const std::string& expat, const std::string& fast) -> std::optional<std::string> {
        if (expat == fast) return std::nullopt;
        std::size_t at = 0;
        while (at < expat.size() && at < fast.size() && expat[at] == fast[at]) ++at;
        std::size_t from = at > 200 ? at - 200 : 0;
        return std::string(what) + " differ at " + std::to_string(at) + "\n  Expat:     " + expat.substr(from, 600) +
               "\n  fast path: " + fast.substr(from, 600);
    };
    if (auto difference = compare("events", partEvents(XmlReader::Expat, package, entry),
                                  partEvents(XmlReader::FastPath, package, entry))) {
        return difference;
    }
    if (stop.atEvent != 0) {
        if (auto difference = compare("events with a stop", partEvents(XmlReader::Expat, package, entry, stop),
                                      partEvents(XmlReader::FastPath, package, entry, stop))) {
            return difference;
        }
    }
    const std::string rows = partAsSheet(XmlReader::Expat, package, entry);
    if (auto difference = compare("rows", rows, partAsSheet(XmlReader::FastPath, package, entry))) return difference;
    if (auto difference = compare("rows in stretches", rows,
                                  partAsSheet(XmlReader::FastPath, package, entry, stretchesOf(64)))) {
        return difference;
    }
    const std::string strings = partAsSharedStrings(XmlReader::Expat, package, entry);
    if (auto difference = compare("shared strings", strings, partAsSharedStrings(XmlReader::FastPath, package, entry))) {
        return difference;
    }
    return compare("shared strings inflated ahead", strings,
                   partAsSharedStrings(XmlReader::FastPath, package, entry, SheetReading::beside()));
}

std::string onePartArchive(const std::string& xml, bool deflate) {
    return zipParts({ZipPart{"xl/part.xml", xml, deflate}});
}

}  // namespace wirebrief::testing
