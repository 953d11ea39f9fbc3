#pragma once
// Randomness that a process gets once, at its start.

#include <cstdint>

namespace wirebrief {

// Sixty-four random bits for this process, the same on every call; 0 where the system gives none.
uint64_t processRandomBits();

}  // namespace wirebrief
