#pragma once
// The run's threads. A step that has independent pieces of work hands them to runTasks, which
// runs them on the calling thread and on up to threadCount() - 1 others; a step that produces
// output in pieces hands them to forEachInOrder, which lays them out at the same time and passes
// them on in order. There is no pool: threads (std::jthread) live for one call.
//
// One thread when the run may use one processor only (a one-core machine, `taskset -c 0`, a
// container's CPU set of one): every task then runs on the calling thread, in order. A thread that cannot be started leaves its share to the others.
//
// An exception thrown by a task (std::bad_alloc: memory ran out) stops the remaining work and is
// thrown again on the calling thread once every thread has finished.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/text_buffer.h"

namespace wirebrief {

// The processors the run may use (its CPU affinity), at most 64.
unsigned threadCount();

// How many slices to cut a stretch of even work into when other tasks run beside it: four per
// thread, so that the threads end at about the same time. (Merge and pin assignment, each beside
// a sort: L pads 155 -> 145 ms, L pro 435 -> 418 ms, medians of hyperfine.)
inline std::size_t sliceCount() { return std::size_t{threadCount()} * 4; }

// Runs each task once.
void runTasks(std::span<const std::function<void()>> tasks);

// Calls render(i, buffer) for i from 0 to count - 1, each into a buffer of its thread (cleared
// first), and put(buffer's text) for each i in order. A failed put ends the work with its error.
Status forEachInOrder(std::size_t count, const std::function<void(std::size_t, TextBuffer&)>& render,
                      const std::function<Status(std::string_view)>& put);

}  // namespace wirebrief
