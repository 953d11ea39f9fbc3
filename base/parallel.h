#pragma once
// The run's threads. Two primitives over base/work_beside.h, as is base/hand_over.h; nothing
// outside base/ starts a thread:
//
// - runTasks: independent tasks at the same time (reading beside reading);
// - Loop: a loop over items that a stage offers as ranges ("do these items"), and that the run's
//   schedule lets spread over every thread or keeps on the calling one.
//
// A stage that loops takes a Loop and never asks how it runs: its body must only touch what the
// range owns. The schedule (driver/) chooses the Loop. There is no pool: threads live for one
// call. One thread when the run may use one processor only (a one-core machine, `taskset -c 0`):
// everything then runs on the calling thread, in order. A thread that cannot be started leaves
// its share to the others.
//
// An exception thrown by a task or a range (std::bad_alloc: memory ran out) stops the remaining
// work and is thrown again on the calling thread once every thread has finished.
//
// Tests: tests/unit/parallel_test.cpp; tests/e2e/thread_counts.py holds one thread and several to
// the same bytes.

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/text_buffer.h"

namespace wirebrief {

// The processors the run may use (its CPU affinity), at most 64.
unsigned threadCount();

// Runs each task once.
void runTasks(std::span<const std::function<void()>> tasks);

// Cuts [0, count) into ranges of about `pieceWeight` each, weightOf(i) being the weight of item
// i: the first item of each range, then `count`. At least one range, empty for no items.
std::vector<std::size_t> cutByWeight(std::size_t count, const std::function<std::size_t(std::size_t)>& weightOf,
                                     std::size_t pieceWeight);

class Loop {
public:
    using WeightOf = std::function<std::size_t(std::size_t)>;
    using RangeBody = std::function<void(std::size_t begin, std::size_t end)>;
    using Render = std::function<void(std::size_t piece, TextBuffer& out)>;
    using Put = std::function<Status(std::string_view piece)>;

    // Everything on the calling thread, in order.
    static Loop onThisThread() { return Loop(1); }
    // On every thread the run may use.
    static Loop onEveryThread() { return Loop(threadCount()); }

    unsigned threads() const { return threads_; }

    // Calls body(begin, end) once for each range of a cut of [0, count): one range on one thread;
    // else ranges of about equal weight (weightOf(i): the weight of item i; every item weighs 1
    // when it is empty), several per thread so that the threads end at about the same time.
    void forEachRange(std::size_t count, const WeightOf& weightOf, const RangeBody& body) const;

    // For work whose ranges each keep state of their own (counts, an arena): cuts [0, count) into
    // one range per thread of about equal weight, the same cut for the same arguments: the first
    // item of each range, then `count`.
    std::vector<std::size_t> cutPerThread(std::size_t count, const WeightOf& weightOf) const;
    // Calls body(i) once for each i from 0 to count - 1, at the same time on the loop's threads.
    void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body) const;

    // Calls render(i, out) for i from 0 to count - 1, each into a buffer of its thread (cleared
    // first), and put(out's text) for each i in order. A failed put ends the work with its error.
    Status forEachInOrder(std::size_t count, const Render& render, const Put& put) const;

private:
    explicit Loop(unsigned threads) : threads_(threads) {}
    unsigned threads_;
};

}  // namespace wirebrief
