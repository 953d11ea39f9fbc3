#pragma once
// The processors the process may run on.

namespace wirebrief {

// How many processors the process's CPU affinity allows, as the system tells it; the machine's
// processor count where the affinity cannot be read, and 0 where neither is known.
unsigned allowedProcessorCount();

}  // namespace wirebrief
