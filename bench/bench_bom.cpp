// parseBOM on a generated workbook: rows/s, MB/s of the inflated sheet XML, peak memory.
//
//   bench_bom bom.xlsx [runs]

#include <zip.h>

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "readers/bom.h"

namespace {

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
        auto parts = wirebrief::parseBOM(path);
        if (!parts) {
            std::printf("parseBOM  %s: failed: %s (no figures)\n", path.c_str(), parts.error().c_str());
            return 0;
        }
        rows = parts->size();
    }
    double peak = bench::peakMiB();

    double t = bench::medianSeconds(runs, [&] {
        auto parts = wirebrief::parseBOM(path);
        if (!parts) std::exit(1);
    });
    std::printf("parseBOM  %s: %.2f MB file, %.1f MB sheet XML, %zu parts\n", path.c_str(), fileSize,
                bench::mb(sheet), rows);
    std::printf("  median %.3f s over %d runs: %.0f rows/s, %.1f MB/s of sheet XML\n", t, runs, rows / t,
                bench::mb(sheet) / t);
    std::printf("  peak RSS %.1f MiB (before the read %.1f MiB, read +%.1f MiB)\n", peak, before, peak - before);
    return 0;
}
