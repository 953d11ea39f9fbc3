// parseBOM on a generated workbook: rows/s, MB/s of the inflated sheet XML, peak memory; then
// the sheet part alone (every column, no styles or shared strings) through each XML reader, the
// fast path and Expat, side by side.
//
//   bench_bom bom.xlsx [runs]

#include <zip.h>

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "readers/bom.h"
#include "readers/xlsx/sheet_reader.h"

namespace {

using namespace wirebrief;

// Takes every column and counts the cells.
class CountingSink : public xlsx::RowSink {
public:
    const xlsx::ColumnSelection& selection() const override { return all_; }
    void cell(std::uint32_t, std::string_view) override { ++cells; }
    Status endRow(std::uint32_t, std::uint32_t) override { return success(); }
    std::size_t cells = 0;

private:
    xlsx::ColumnSelection all_;
};

// Reads the first sheet part of the workbook's bytes; the number of cells, or 0 on an error.
std::size_t readSheet(const std::string& bytes, xlsx::XmlReader reader) {
    auto package = xlsx::ZipPackage::open(bytes);
    if (!package) return 0;
    const xlsx::ZipEntry* sheet = package.value()->find("xl/worksheets/sheet1.xml");
    if (sheet == nullptr) return 0;
    static const xlsx::SharedStrings strings;
    static const xlsx::CellStyles styles;
    xlsx::CellTextMaker texts(strings, false);
    CountingSink sink;
    Status read = xlsx::readSheetRows(*package.value(), *sheet, "Sheet1", styles, texts, sink, reader);
    return read ? sink.cells : 0;
}

// One function for each reader, so that a profile tells them apart.
[[gnu::noinline]] std::size_t readSheetFast(const std::string& bytes) { return readSheet(bytes, xlsx::XmlReader::FastPath); }
[[gnu::noinline]] std::size_t readSheetExpat(const std::string& bytes) { return readSheet(bytes, xlsx::XmlReader::Expat); }

// Inflated size of the first worksheet part (the file the generator writes has one sheet).
double sheetXmlBytes(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return 0;
    zip_stat_t st;
    double size = 0;
    if (zip_stat(archive, "xl/worksheets/sheet1.xml", 0, &st) == 0) size = static_cast<double>(st.size);
    zip_close(archive);
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOM.xlsx [runs]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : bench::runsFromEnv(5);
    const double sheet = sheetXmlBytes(path);
    const double fileSize = bench::mb(bench::readFile(path).size());

    double before = bench::rssMiB();
    bench::resetPeak();
    std::size_t rows = 0;
    {
        auto parts = wirebrief::parseBOM(path, wirebrief::xlsx::SheetReading::beside());
        if (!parts) {
            std::printf("parseBOM  %s: failed: %s (no figures)\n", path.c_str(), parts.error().c_str());
            return 0;
        }
        rows = parts->size();
    }
    double peak = bench::peakMiB();

    double t = bench::medianSeconds(runs, [&] {
        auto parts = wirebrief::parseBOM(path, wirebrief::xlsx::SheetReading::beside());
        if (!parts) std::exit(1);
    });
    std::printf("parseBOM  %s: %.2f MB file, %.1f MB sheet XML, %zu parts\n", path.c_str(), fileSize,
                bench::mb(sheet), rows);
    std::printf("  median %.3f s over %d runs: %.0f rows/s, %.1f MB/s of sheet XML\n", t, runs, rows / t,
                bench::mb(sheet) / t);
    std::printf("  peak RSS %.1f MiB (before the read %.1f MiB, read +%.1f MiB)\n", peak, before, peak - before);

    // The sheet part alone through each reader, the runs interleaved so that both see the same
    // machine.
    const std::string bytes = bench::readFile(path);
    std::vector<double> fast, expat;
    std::size_t cells = readSheetFast(bytes);
    if (cells == 0 || readSheetExpat(bytes) != cells) {
        std::printf("  the sheet alone: the readers disagree or fail (no figures)\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        double t0 = bench::now();
        readSheetFast(bytes);
        double t1 = bench::now();
        readSheetExpat(bytes);
        fast.push_back(t1 - t0);
        expat.push_back(bench::now() - t1);
    }
    double tf = bench::median(fast), te = bench::median(expat);
    std::printf("  the sheet alone (%zu cells, every column): fast path %.3f s (%.1f MB/s), Expat %.3f s (%.1f MB/s), "
                "%.2fx\n", cells, tf, bench::mb(sheet) / tf, te, bench::mb(sheet) / te, te / tf);
    return 0;
}
