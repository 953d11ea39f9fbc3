// The Standard netlist reader on a generated netlist (nets, then *MISC* attribute blocks):
// throughput and the peak memory of one read.
//
//   bench_standard_reader board-L.asc [runs]

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "readers/standard_netlist.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NETLIST.asc [runs]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : bench::runsFromEnv(5);
    const std::string content = bench::readFile(path);

    double before = bench::rssMiB();
    bench::resetPeak();
    std::size_t parts = 0, nets = 0, pins = 0;
    {
        auto netlist = wirebrief::parseStandardNetlist(content);
        if (!netlist) return 1;
        parts = netlist->Parts.size();
        nets = netlist->Nets.size();
        for (uint32_t net = 0; net < nets; ++net) pins += netlist->Nets.pins(net).size();
    }
    double peak = bench::peakMiB();

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double t0 = bench::now();
        auto netlist = wirebrief::parseStandardNetlist(content);
        times.push_back(bench::now() - t0);
    }
    double t = bench::median(times);
    std::printf("standard reader  %s: %.2f MB, %zu parts, %zu nets, %zu pins\n", path.c_str(),
                bench::mb(content.size()), parts, nets, pins);
    std::printf("  median %.3f s over %d runs: %.1f MB/s, %.2f M pins/s\n", t, runs,
                bench::mb(content.size()) / t, pins / t / 1e6);
    std::printf("  peak RSS %.1f MiB (file %.1f MiB, before the read %.1f MiB, tables +%.1f MiB)\n", peak,
                content.size() / 1048576.0, before, peak - before);
    return 0;
}
