#pragma once
// Small helpers shared by the micro benchmarks: wall-clock timing, medians, whole-file reads and
// the process's resident-set figures from /proc (peak included, with a reset between phases).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline double now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s (run bench/gen_boards.py first)\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// VmRSS or VmHWM of this process in MiB.
inline double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return 0;
}
inline double rssMiB() { return statusMiB("VmRSS"); }
inline double peakMiB() { return statusMiB("VmHWM"); }

// Resets the peak resident set to the current one, so a phase's own peak can be read after it.
inline void resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// Runs fn `runs` times and returns the median wall time in seconds.
template <class Fn>
double medianSeconds(int runs, Fn&& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double t0 = now();
        fn();
        times.push_back(now() - t0);
    }
    return median(times);
}

inline int runsFromEnv(int fallback) {
    const char* v = std::getenv("BENCH_RUNS");
    return v ? std::max(1, std::atoi(v)) : fallback;
}

inline double mb(double bytes) { return bytes / 1e6; }

}  // namespace bench
