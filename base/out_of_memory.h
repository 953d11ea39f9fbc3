#pragma once
// Where memory runs out, the work of a module ends with an error value, never with an abort:
// allocations inside a module may throw std::bad_alloc (the standard containers, the arenas), and
// each module's entry point turns it into the error text "out of memory" before returning.

#include <new>
#include <type_traits>

#include "base/result.h"

namespace wirebrief {

inline constexpr const char* kOutOfMemory = "out of memory";

// Runs `work`, which returns a Result; std::bad_alloc becomes the error "out of memory".
template <class Work>
auto guardMemory(Work&& work) -> std::invoke_result_t<Work> {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return fail(kOutOfMemory);
    }
}

}  // namespace wirebrief
