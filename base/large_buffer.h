#pragma once
// Large buffers (a board's file, its document) are touched page by page as they fill, and on a
// virtual machine each first touch of a 4 KiB page is a costly fault. Asking for transparent huge
// pages over such a buffer's room turns thousands of faults into a few.

#include <cstddef>

namespace wirebrief {

// Advises the kernel to back the whole pages inside [data, data + size) with huge pages. Does
// nothing for small buffers or where the kernel declines; never fails.
void adviseLargeBuffer(void* data, std::size_t size);

}  // namespace wirebrief
