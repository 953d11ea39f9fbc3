// Where a run's wall time goes: the stages of a pads or pro run timed one by one on a generated
// board (median of each over the runs), with each stage's share of their sum. (In a run the
// document is laid out and written at the same time, in pieces; here the two are timed apart.)
//
//   bench_stages SCALE_DIR [runs]      e.g. bench_stages bench/work/L 3

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "driver/run_report.h"
#include "schematic/document_order.h"
#include "schematic/merge.h"
#include "readers/bom.h"
#include "base/file_read.h"
#include "readers/standard_netlist.h"
#include "readers/pro_netlist.h"
#include "base/file_write.h"
#include "schematic/merge.h"
#include "schematic/yaml_document.h"

namespace {

struct Stage {
    const char* name;
    std::vector<double> times;
};

void print(const char* title, const std::vector<Stage>& stages, std::size_t documentBytes) {
    double total = 0;
    std::vector<double> medians;
    for (const Stage& s : stages) medians.push_back(bench::median(s.times)), total += medians.back();
    std::printf("%s (document %.1f MB)\n", title, bench::mb(documentBytes));
    for (std::size_t i = 0; i < stages.size(); ++i) {
        std::printf("  %-34s %8.3f s %6.1f %%\n", stages[i].name, medians[i], 100 * medians[i] / total);
    }
    std::printf("  %-34s %8.3f s\n", "sum of the stages", total);
}

std::string baseName(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir.substr(dir.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SCALE_DIR [runs]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string name = baseName(dir);
    const int runs = argc > 2 ? std::atoi(argv[2]) : bench::runsFromEnv(3);
    char tmpl[] = "/tmp/wirebrief-stages-XXXXXX";
    const std::string out = std::string(mkdtemp(tmpl)) + "/document.yaml";
    const wirebrief::Loop loop = wirebrief::Loop::onEveryThread();

    {
        std::vector<Stage> s = {{"read netlist", {}}, {"Standard reader", {}}, {"pin assignment + run report", {}},
                                {"merge", {}}, {"writer, in memory", {}}, {"write document", {}}};
        std::size_t bytes = 0;
        for (int i = 0; i < runs; ++i) {
            double t0 = bench::now();
            auto content = wirebrief::readWholeFile(dir + "/board-" + name + ".asc");
            double t1 = bench::now();
            auto netlist = wirebrief::parseStandardNetlist(content->text());
            double t2 = bench::now();
            const wirebrief::DocumentOrder order = wirebrief::documentOrderOf(netlist->Parts, netlist->Nets);
            wirebrief::PinAssignment assignment(netlist->Parts, netlist->Nets, order.Nets, loop);
            auto warnings = wirebrief::unmatchedPartWarnings(netlist->Parts, assignment);
            double t3 = bench::now();
            const wirebrief::PinNameTable noPinNames;
            auto schematic = wirebrief::mergeSchematic(netlist->Parts, noPinNames, netlist->Nets, std::move(assignment), order,
                                                       wirebrief::Variant::Show, loop);
            double t4 = bench::now();
            std::string document = wirebrief::schematicDocument(schematic);
            double t5 = bench::now();
            if (!wirebrief::replaceFile(out, document)) return 1;
            double t6 = bench::now();
            double t[] = {t0, t1, t2, t3, t4, t5, t6};
            for (std::size_t k = 0; k < s.size(); ++k) s[k].times.push_back(t[k + 1] - t[k]);
            bytes = document.size();
        }
        print(("pads stages, " + name).c_str(), s, bytes);
    }
    {
        std::vector<Stage> s = {{"BOM reader (parseBOM, file incl.)", {}}, {"read netlist", {}},
                                {"Pro readers (pin names + nets)", {}}, {"pin assignment + run report", {}},
                                {"merge", {}}, {"writer, in memory", {}}, {"write document", {}}};
        std::size_t bytes = 0;
        for (int i = 0; i < runs; ++i) {
            double t0 = bench::now();
            auto parts = wirebrief::parseBOM(dir + "/bom-" + name + ".xlsx", wirebrief::xlsx::SheetReading::beside());
            if (!parts) {
                std::printf("pro stages, %s: parseBOM failed: %s\n", name.c_str(), parts.error().c_str());
                return 0;
            }
            double t1 = bench::now();
            auto content = wirebrief::readWholeFile(dir + "/board-" + name + ".txt");
            double t2 = bench::now();
            auto pinNames = wirebrief::parseProPinNames(content->text());
            auto nets = wirebrief::parseProNets(content->text());
            double t3 = bench::now();
            const wirebrief::DocumentOrder order = wirebrief::documentOrderOf(parts.value(), nets.value());
            wirebrief::PinAssignment assignment(parts.value(), nets.value(), order.Nets, loop);
            auto warnings = wirebrief::unmatchedPartWarnings(parts.value(), assignment);
            double t4 = bench::now();
            auto schematic = wirebrief::mergeSchematic(parts.value(), pinNames.value(), nets.value(), std::move(assignment), order,
                                                       wirebrief::Variant::Show, loop);
            double t5 = bench::now();
            std::string document = wirebrief::schematicDocument(schematic);
            double t6 = bench::now();
            if (!wirebrief::replaceFile(out, document)) return 1;
            double t7 = bench::now();
            double t[] = {t0, t1, t2, t3, t4, t5, t6, t7};
            for (std::size_t k = 0; k < s.size(); ++k) s[k].times.push_back(t[k + 1] - t[k]);
            bytes = document.size();
        }
        print(("pro stages, " + name).c_str(), s, bytes);
    }
    ::unlink(out.c_str());
    ::rmdir(out.substr(0, out.rfind('/')).c_str());
    return 0;
}
