#pragma once
// The tables of a large board are hundreds of thousands of small heap blocks. On a virtual
// machine the first touch of each 4 KiB page of the heap is a costly fault, and the faults took
// a quarter of a run on the largest boards. Growing the heap ahead, in one step sized from the
// inputs, and asking for transparent huge pages over it turns those faults into a few.

#include <cstddef>
#include <string>
#include <vector>

namespace wirebrief {

// The summed sizes of the operands that are regular files (others count as nothing).
std::size_t regularFileBytes(const std::vector<std::string>& paths);

// Grows the heap ahead for a run over `inputBytes` of input and advises huge pages over it.
// Only address space is taken; pages are still filled on first use. Acts once per process and
// never fails: where the allocator or the kernel declines, the run goes on as before.
void reserveHeapFor(std::size_t inputBytes);

}  // namespace wirebrief
