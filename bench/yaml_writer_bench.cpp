// Time to write the document of a large board: 250,000 components with 6 pins each (1.5 million
// pins), and a net per few pins. Prints the document size, the time and the rate.
//
//   yaml_writer_bench [components] [repetitions]

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "schematic/yaml_document.h"

using namespace wirebrief;

int main(int argc, char** argv) {
    const std::size_t componentCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 250000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    constexpr std::size_t kPins = 6;
    static const char* const kPrefixes[] = {"R", "C", "U", "L", "J", "D", "Q", "TP"};

    std::deque<std::string> texts;  // what the Schematic points into
    auto keep = [&](std::string text) -> std::string_view { return texts.emplace_back(std::move(text)); };
    const std::string_view descriptions[] = {"RES 10K 1%", "CAP 100nF 50V X7R", "MCU: 32-bit, 64 KB flash", "0603"};
    const std::string_view partNumbers[] = {"RC-10K", "100234", "MCU-64K", "CL10B104KB8NNNC"};

    Schematic schematic;
    NetTable nets;
    const std::size_t netCount = componentCount * kPins / 4;
    schematic.Components.reserve(componentCount);
    for (std::size_t i = 0; i < componentCount; ++i) {
        const std::string ref = std::string(kPrefixes[i % 8]) + std::to_string(i + 1);
        Component c;
        c.Desc = descriptions[i % 4];
        c.ID = partNumbers[i % 4];
        c.Depop = i % 50 == 0;
        for (std::size_t p = 1; p <= kPins; ++p) {
            const std::size_t net = (i * 7 + p * 13) % netCount;
            std::string netName = net % 10 == 0 ? "GND" + std::to_string(net) : "N$" + std::to_string(net);
            const std::string_view pinKey = i % 3 == 0 ? keep(p % 2 ? "VCC" + std::to_string(p) : "IO" + std::to_string(p))
                                                       : keep(std::to_string(p));
            c.Pins.emplace_back(pinKey, keep(netName));
            nets[netName].push_back(ref + "-" + std::to_string(p));
        }
        schematic.Components.emplace_back(keep(ref), std::move(c));
    }
    schematic.Nets = &nets;

    // Wall time suffers from other work on the machine; processor time is the steadier figure.
    double bestWall = 1e9, bestCpu = 1e9;
    std::size_t size = 0;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const std::string document = writeSchematicDocument(schematic);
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
