/*
 * Counts the processors in the calling thread's affinity mask, or the machine's when that call
 * fails.
 */
#include "base/processors.h"

#include <sched.h>
#include <thread>

namespace wirebrief {

unsigned allowedProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::thread::hardware_concurrency();
}

}  // namespace wirebrief
