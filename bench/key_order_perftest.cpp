// What the fast sort paths of the key order gain (schematic/key_order_sort.cpp): the keys of a
// generated board — its designators, its net names, and each part's pin numbers — sorted by
// keyOrderPermutation and by the general path alone (bytewise, then the merge sort by the
// comparator). Both must give the same order; the medians and their ratio are printed.
//
//   key_order_perftest board-L.asc [runs]

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_util.h"
#include "readers/standard_netlist.h"
#include "schematic/key_order.h"
#include "schematic/key_order_sort.h"
#include "schematic/document_order.h"
#include "schematic/pin_assignment.h"
#include "schematic/safe_sort.h"

namespace {

std::vector<uint32_t> generalOrder(const std::vector<std::string_view>& keys) {
    std::vector<uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
    wirebrief::safeSort(order, [&](uint32_t x, uint32_t y) { return wirebrief::keyOrderLess(keys[x], keys[y]); });
    return order;
}

void compare(const char* what, const std::vector<std::vector<std::string_view>>& sets, int runs) {
    std::vector<double> fast, general;
    std::size_t keys = 0;
    for (const auto& set : sets) keys += set.size();
    wirebrief::KeyOrderSorter sorter;
    std::vector<uint32_t> order;
    for (const auto& set : sets) {
        sorter.sort(set, order);
        if (order != generalOrder(set)) {
            std::printf("%s: the fast paths and the general path disagree\n", what);
            std::exit(1);
        }
    }
    for (int r = 0; r < runs; ++r) {
        double t0 = bench::now();
        for (const auto& set : sets) sorter.sort(set, order);
        double t1 = bench::now();
        for (const auto& set : sets) (void)generalOrder(set);
        double t2 = bench::now();
        fast.push_back(t1 - t0);
        general.push_back(t2 - t1);
    }
    const double f = bench::median(fast), g = bench::median(general);
    std::printf("  %-34s %8zu keys in %6zu sets: fast paths %7.2f ms, general path %7.2f ms, x%.1f\n", what, keys,
                sets.size(), f * 1e3, g * 1e3, g / f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NETLIST.asc [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : bench::runsFromEnv(5);
    const std::string content = bench::readFile(argv[1]);
    auto netlist = wirebrief::parseStandardNetlist(content);
    if (!netlist) return 1;
    const wirebrief::PartTable& parts = netlist->Parts;
    const wirebrief::NetTable& nets = netlist->Nets;

    std::vector<std::string_view> designators(parts.designators().begin(), parts.designators().end());
    std::vector<std::string_view> names(nets.names().begin(), nets.names().end());
    std::vector<std::vector<std::string_view>> pinSets;
    const wirebrief::PinAssignment assignment(parts, nets, wirebrief::netsInDocumentOrder(nets));
    for (uint32_t part = 0; part < parts.size(); ++part) {
        std::vector<std::string_view> pins;
        for (const auto& use : assignment.pinsOf(part)) pins.push_back(use.pin());
        std::sort(pins.begin(), pins.end());
        pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
        if (!pins.empty()) pinSets.push_back(std::move(pins));
    }
    std::printf("key order sort paths on %s (median of %d runs, one thread)\n", argv[1], runs);
    compare("designators", {designators}, runs);
    compare("net names", {names}, runs);
    compare("pin numbers, part by part", pinSets, runs);
    return 0;
}
