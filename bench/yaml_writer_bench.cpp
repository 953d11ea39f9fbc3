// Time to lay out the document of a large board: 250,000 components with 6 pins each (1.5
// million pins), and a net per few pins. Prints the document size, the time and the rate.
//
//   yaml_writer_bench [components] [repetitions]

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "schematic/merge.h"
#include "schematic/yaml_document.h"

using namespace wirebrief;

int main(int argc, char** argv) {
    const std::size_t componentCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 250000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    constexpr std::size_t kPins = 6;
    static const char* const kPrefixes[] = {"R", "C", "U", "L", "J", "D", "Q", "TP"};
    const std::string_view descriptions[] = {"RES 10K 1%", "CAP 100nF 50V X7R", "MCU: 32-bit, 64 KB flash", "0603"};
    const std::string_view partNumbers[] = {"RC-10K", "100234", "MCU-64K", "CL10B104KB8NNNC"};

    // The tables, their texts in their own arenas; every third component has named pins.
    PartTable parts;
    PinNameTable pinNames;
    const std::size_t netCount = componentCount * kPins / 4;
    std::vector<std::vector<std::pair<std::string_view, std::string_view>>> netPins(netCount);
    for (std::size_t i = 0; i < componentCount; ++i) {
        const std::string_view ref = parts.arena().copy(std::string(kPrefixes[i % 8]) + std::to_string(i + 1));
        parts.set(ref, PartAttributes{descriptions[i % 4], partNumbers[i % 4], i % 50 == 0, std::nullopt});
        if (i % 3 == 0) pinNames.startComponent(ref);
        for (std::size_t p = 1; p <= kPins; ++p) {
            const std::string_view number = parts.arena().copy(std::to_string(p));
            if (i % 3 == 0) pinNames.addPin(number, pinNames.arena().copy((p % 2 ? "VCC" : "IO") + std::to_string(p)));
            netPins[(i * 7 + p * 13) % netCount].emplace_back(ref, number);
        }
        if (i % 3 == 0) pinNames.endComponent();
    }
    NetTable nets;
    for (std::size_t net = 0; net < netCount; ++net) {
        nets.startNet(nets.arena().copy(net % 10 == 0 ? "GND" + std::to_string(net) : "N$" + std::to_string(net)));
        for (const auto& [ref, number] : netPins[net]) nets.addPin(ref, number);
    }
    const DocumentOrder order = documentOrderOf(parts, nets);
    PinAssignment assignment(parts, nets, order.Nets);
    const Schematic schematic = mergeSchematic(parts, pinNames, nets, std::move(assignment), order, Variant::Show);

    // Wall time suffers from other work on the machine; processor time is the steadier figure.
    double bestWall = 1e9, bestCpu = 1e9;
    std::size_t size = 0;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const std::string document = schematicDocument(schematic);
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size = document.size();
        if (wall < bestWall) bestWall = wall;
        if (cpu < bestCpu) bestCpu = cpu;
    }
    std::printf("components %zu, pins %zu, nets %zu\n", componentCount, componentCount * kPins, nets.size());
    std::printf("document %.1f MB, best of %d: %.3f s wall, %.3f s processor, %.0f MB/s by processor time\n",
                size / 1e6, repetitions, bestWall, bestCpu, size / 1e6 / bestCpu);
    return 0;
}
