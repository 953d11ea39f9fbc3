#include "base/processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace wirebrief {

// A process's affinity mask covers one processor group, at most 64 processors.
unsigned allowedProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    }
    return std::thread::hardware_concurrency();
}

}  // namespace wirebrief
