#include "base/process_random.h"

#include <cstring>
#include <sys/auxv.h>

namespace wirebrief {

// The first eight of the sixteen random bytes that the kernel hands every process.
uint64_t processRandomBits() {
    const auto* random = reinterpret_cast<const char*>(::getauxval(AT_RANDOM));
    if (random == nullptr) return 0;
    uint64_t bits;
    std::memcpy(&bits, random, 8);
    return bits;
}

}  // namespace wirebrief
