// mergeSchematic and writeSchematicDocument on generated boards of two sizes (L: 50,000 parts,
// ~300,000 pins; XL: five times that): time and cost per pin of each, so that linear growth (or
// its absence) shows in the per-pin figures. Pads tables come from the Standard netlist; pro
// tables from the workbook and the Pro netlist.
//
//   bench_merge_writer WORKDIR/L WORKDIR/XL [runs]

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_util.h"
#include "readers/bom.h"
#include "readers/standard_netlist.h"
#include "readers/pro_netlist.h"
#include "schematic/merge.h"
#include "schematic/yaml_document.h"

namespace {

struct Tables {
    std::string text;  // the netlist, which the tables view into
    std::optional<wirebrief::PartTable> parts;
    std::optional<wirebrief::PinNameTable> pinNames;
    std::optional<wirebrief::NetTable> nets;
};

struct Figures {
    std::string board;
    std::size_t parts = 0, pins = 0;
    double merge = 0, writer = 0, documentBytes = 0, peakExtra = 0;
};

std::string baseName(const std::string& dir) {
    std::string d = dir;
    while (!d.empty() && d.back() == '/') d.pop_back();
    return d.substr(d.find_last_of('/') + 1);
}

std::unique_ptr<Tables> padsTables(const std::string& dir) {
    auto t = std::make_unique<Tables>();
    t->text = bench::readFile(dir + "/board-" + baseName(dir) + ".asc");
    auto netlist = wirebrief::parseStandardNetlist(t->text);
    if (!netlist) std::exit(1);
    t->parts.emplace(std::move(netlist->Parts));
    t->pinNames.emplace();
    t->nets.emplace(std::move(netlist->Nets));
    return t;
}

std::unique_ptr<Tables> proTables(const std::string& dir) {
    const std::string name = baseName(dir);
    auto t = std::make_unique<Tables>();
    auto bom = wirebrief::parseBOM(dir + "/bom-" + name + ".xlsx");
    t->text = bench::readFile(dir + "/board-" + name + ".txt");
    auto pinNames = wirebrief::parseProPinNames(t->text);
    auto nets = wirebrief::parseProNets(t->text);
    if (!bom || !pinNames || !nets) std::exit(1);
    t->parts.emplace(std::move(bom).value());
    t->pinNames.emplace(std::move(pinNames).value());
    t->nets.emplace(std::move(nets).value());
    return t;
}

Figures measure(const std::string& board, const Tables& t, int runs) {
    Figures f;
    f.board = board;
    f.parts = t.parts->size();
    for (uint32_t net = 0; net < t.nets->size(); ++net) f.pins += t.nets->pins(net).size();
    const wirebrief::DocumentOrder order = wirebrief::documentOrderOf(*t.parts, *t.nets);
    const wirebrief::Loop loop = wirebrief::Loop::onEveryThread();
    auto merge = [&] {
        wirebrief::PinAssignment assignment(*t.parts, *t.nets, order.Nets, loop);
        return wirebrief::mergeSchematic(*t.parts, *t.pinNames, *t.nets, std::move(assignment), order,
                                         wirebrief::Variant::Show, loop);
    };

    double before = bench::rssMiB();
    bench::resetPeak();
    {
        wirebrief::Schematic schematic = merge();
        std::string document = wirebrief::schematicDocument(schematic);
        f.documentBytes = static_cast<double>(document.size());
    }
    f.peakExtra = bench::peakMiB() - before;

    std::vector<double> merges, writes;
    for (int i = 0; i < runs; ++i) {
        double t0 = bench::now();
        wirebrief::Schematic schematic = merge();
        double t1 = bench::now();
        std::string document = wirebrief::schematicDocument(schematic);
        double t2 = bench::now();
        merges.push_back(t1 - t0);
        writes.push_back(t2 - t1);
    }
    f.merge = bench::median(merges);
    f.writer = bench::median(writes);
    return f;
}

void report(const char* mode, const std::vector<Figures>& all, int runs) {
    std::printf("merge and writer, %s tables (median of %d runs)\n", mode, runs);
    std::printf("  %-6s %8s %9s %9s %8s %9s %8s %9s %9s %9s\n", "board", "parts", "pins", "merge s", "ns/pin",
                "writer s", "ns/pin", "doc MB", "writer", "peak +MiB");
    for (const Figures& f : all) {
        std::printf("  %-6s %8zu %9zu %9.3f %8.0f %9.3f %8.0f %9.1f %6.0f MB/s %9.0f\n", f.board.c_str(), f.parts,
                    f.pins, f.merge, f.merge / f.pins * 1e9, f.writer, f.writer / f.pins * 1e9,
                    bench::mb(f.documentBytes), bench::mb(f.documentBytes) / f.writer, f.peakExtra);
    }
    if (all.size() >= 2) {
        const Figures& a = all[0];
        const Figures& b = all.back();
        double pins = static_cast<double>(b.pins) / a.pins;
        std::printf("  %s/%s: pins x%.2f; merge time x%.2f (per pin x%.2f); writer time x%.2f (per pin x%.2f)\n",
                    b.board.c_str(), a.board.c_str(), pins, b.merge / a.merge, b.merge / a.merge / pins,
                    b.writer / a.writer, b.writer / a.writer / pins);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SCALE_DIR... [runs]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> dirs;
    int runs = bench::runsFromEnv(3);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            runs = std::atoi(arg.c_str());
        } else {
            dirs.push_back(arg);
        }
    }
    for (const char* mode : {"pads", "pro"}) {
        std::vector<Figures> all;
        for (const std::string& dir : dirs) {
            auto t = std::string(mode) == "pads" ? padsTables(dir) : proTables(dir);
            all.push_back(measure(baseName(dir), *t, runs));
        }
        report(mode, all, runs);
    }
    return 0;
}
