#include "driver/heap_reserve.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/large_buffer.h"

namespace wirebrief {
namespace {

// A run's peak is about eight times its input (tables, then the document beside them).
constexpr std::size_t kPeakPerInputByte = 8;
constexpr std::size_t kSmallestReserve = std::size_t{16} << 20;
constexpr std::size_t kLargestReserve = std::size_t{1} << 30;  // the allocator takes an int
// Blocks below this size (the allocator's largest) come from the heap and its huge pages rather
// than a fresh mapping each. A bound of 4 MiB kept a third of the gain on a pro board; the price
// is that freed blocks stay with the process (a 32 MiB cell text peaks at about 100 MB, not 70).
constexpr int kMappedFrom = 32 << 20;
// The block that makes the heap grow ahead must come from the heap itself.
constexpr std::size_t kGrowthProbe = std::size_t{1} << 20;
static_assert(kGrowthProbe < static_cast<std::size_t>(kMappedFrom));

// Under a limit on address space or data the room would count against it, and the allocator
// asks for the pad with every growth: a run that fits the limit must not fail for it.
bool addressSpaceLimited() {
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

}  // namespace

std::size_t regularFileBytes(const std::vector<std::string>& paths) {
    std::size_t total = 0;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) total += static_cast<std::size_t>(info.st_size);
    }
    return total;
}

void reserveHeapFor(std::size_t inputBytes) {
    static bool reserved = false;
    if (reserved) return;
    reserved = true;
    if (addressSpaceLimited()) return;

    std::size_t pad = inputBytes > kLargestReserve / kPeakPerInputByte ? kLargestReserve : inputBytes * kPeakPerInputByte;
    pad = std::clamp(pad, kSmallestReserve, kLargestReserve);
    // The heap keeps `pad` bytes of room past its top whenever it grows or shrinks.
    if (::mallopt(M_TOP_PAD, static_cast<int>(pad)) != 1) return;
    ::mallopt(M_MMAP_THRESHOLD, kMappedFrom);

    const auto begin = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // A block larger than the room left at the top makes the heap grow now, by the pad as well.
    // (Through a volatile pointer, so that the pair is not optimised away.)
    void* volatile block = std::malloc(kGrowthProbe);
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));

    if (begin == static_cast<std::uintptr_t>(-1) || end <= begin) return;
    adviseLargeBuffer(reinterpret_cast<void*>(begin), end - begin);
}

}  // namespace wirebrief
