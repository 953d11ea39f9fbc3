/*
 * Asks the system's generator for eight bytes once and answers every call from that draw.
 */
#include "base/process_random.h"

#include <windows.h>
#include <bcrypt.h>

namespace wirebrief {

uint64_t processRandomBits() {
    // A local static is initialized once, even when threads make the first call together.
    static const uint64_t bits = [] {
        uint64_t random = 0;
        if (::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&random), sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
            return uint64_t{0};
        }
        return random;
    }();
    return bits;
}

}  // namespace wirebrief
