// The Pro netlist readers (pin names, nets) on a generated Pro netlist: throughput of each and
// of both, and the peak memory of one pass.
//
//   bench_pro_readers board-L.txt [runs]

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "readers/pro_netlist.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NETLIST.txt [runs]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : bench::runsFromEnv(5);
    const std::string content = bench::readFile(path);
    const double size = bench::mb(content.size());

    double before = bench::rssMiB();
    bench::resetPeak();
    std::size_t components = 0, pinNames = 0, nets = 0, pins = 0;
    {
        auto names = wirebrief::parseProPinNames(content);
        auto table = wirebrief::parseProNets(content);
        if (!names || !table) return 1;
        components = names->size();
        for (uint32_t c = 0; c < components; ++c) pinNames += names->pins(c).size();
        nets = table->size();
        for (uint32_t net = 0; net < nets; ++net) pins += table->pins(net).size();
    }
    double peak = bench::peakMiB();

    std::vector<double> tNames, tNets;
    for (int i = 0; i < runs; ++i) {
        double t0 = bench::now();
        auto names = wirebrief::parseProPinNames(content);
        double t1 = bench::now();
        auto table = wirebrief::parseProNets(content);
        double t2 = bench::now();
        tNames.push_back(t1 - t0);
        tNets.push_back(t2 - t1);
    }
    double a = bench::median(tNames), b = bench::median(tNets);
    std::printf("pro readers  %s: %.2f MB, %zu components with %zu pin names, %zu nets with %zu pins\n",
                path.c_str(), size, components, pinNames, nets, pins);
    std::printf("  pin names  median %.3f s: %.1f MB/s of the file\n", a, size / a);
    std::printf("  nets       median %.3f s: %.1f MB/s of the file\n", b, size / b);
    std::printf("  both       %.3f s: %.1f MB/s (%d runs)\n", a + b, size / (a + b), runs);
    std::printf("  peak RSS %.1f MiB (file %.1f MiB, before the reads %.1f MiB, tables +%.1f MiB)\n", peak,
                content.size() / 1048576.0, before, peak - before);
    return 0;
}
