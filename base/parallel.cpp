#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "base/processors.h"
#include "base/work_beside.h"

namespace wirebrief {
namespace {

constexpr unsigned kMostThreads = 64;

// How many ranges a loop on several threads is cut into, per thread: a range's cost varies
// with its items, and many small ranges let the threads end at about the same time.
constexpr std::size_t kRangesPerThread = 16;

// Calls work(i, thread) for i from 0 to count - 1, each once, on up to `threads` threads: the
// calling one (thread 0) and those that start beside it (1, 2, ...); a thread that cannot start
// leaves its share to the others. The first exception stops the remaining work and is thrown
// again once every thread has returned.
void pullEach(unsigned threads, std::size_t count, const std::function<void(std::size_t, unsigned)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;  // written only by the thread that set `failed`
    auto pull = [&](unsigned thread) {
        for (std::size_t i = next++; i < count && !failed.load(std::memory_order_relaxed); i = next++) {
            try {
                work(i, thread);
            } catch (...) {
                if (!failed.exchange(true)) failure = std::current_exception();
            }
        }
    };
    {
        std::list<WorkBeside> beside;
        try {
            for (unsigned thread = 1; thread < std::min<std::size_t>(threads, count); ++thread) {
                if (!beside.emplace_back([&pull, thread] { pull(thread); }).started()) break;
            }
        } catch (const std::bad_alloc&) {
            // Fewer threads: the ones running take the whole share.
        }
        pull(0);
    }  // every thread beside has returned
    if (failure) std::rethrow_exception(failure);
}

// Cuts [0, count) into about `ranges` ranges of equal weight (cutByWeight); one range for one.
std::vector<std::size_t> cutInto(std::size_t count, const Loop::WeightOf& weightOf, std::size_t ranges) {
    if (ranges <= 1) return {0, count};
    std::size_t total = count;
    if (weightOf) {
        total = 0;
        for (std::size_t i = 0; i < count; ++i) total += weightOf(i);
    }
    return cutByWeight(count, weightOf, (total + ranges - 1) / ranges);
}

}  // namespace

unsigned threadCount() {
    static const unsigned count = std::clamp(allowedProcessorCount(), 1u, kMostThreads);
    return count;
}

void runTasks(std::span<const std::function<void()>> tasks) {
    Loop::onEveryThread().forEachIndex(tasks.size(), [&](std::size_t i) { tasks[i](); });
}

std::vector<std::size_t> cutByWeight(std::size_t count, const std::function<std::size_t(std::size_t)>& weightOf,
                                     std::size_t pieceWeight) {
    std::vector<std::size_t> starts = {0};
    std::size_t weight = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (weight >= pieceWeight && weight > 0) {
            starts.push_back(i);
            weight = 0;
        }
        weight += weightOf ? weightOf(i) : 1;
    }
    starts.push_back(count);
    return starts;
}

void Loop::forEachRange(std::size_t count, const WeightOf& weightOf, const RangeBody& body) const {
    if (count == 0) return;
    const std::size_t ranges = threads_ == 1 ? 1 : std::size_t{threads_} * kRangesPerThread;
    const std::vector<std::size_t> starts = cutInto(count, weightOf, ranges);
    forEachIndex(starts.size() - 1, [&](std::size_t r) { body(starts[r], starts[r + 1]); });
}

std::vector<std::size_t> Loop::cutPerThread(std::size_t count, const WeightOf& weightOf) const {
    return cutInto(count, weightOf, threads_);
}

void Loop::forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body) const {
    pullEach(threads_, count, [&](std::size_t i, unsigned) { body(i); });
}

Status Loop::forEachInOrder(std::size_t count, const Render& render, const Put& put) const {
    struct alignas(64) Buffer {
        TextBuffer text;  // a thread's, on cache lines of its own: it changes with every append
    };
    std::vector<Buffer> buffers(std::min<std::size_t>(threads_, count));
    std::mutex mutex;
    std::condition_variable turn;
    std::size_t written = 0;           // pieces passed on so far
    std::atomic<bool> stopped{false};  // a put failed or something threw; set under the mutex
    std::optional<Status> putFailure;

    pullEach(threads_, count, [&](std::size_t i, unsigned thread) {
        if (stopped) return;
        try {
            TextBuffer& buffer = buffers[thread].text;
            buffer.clear();
            render(i, buffer);
            std::unique_lock lock(mutex);
            turn.wait(lock, [&] { return stopped || written == i; });
            if (stopped) return;
            lock.unlock();
            Status passed = put(buffer.view());
            lock.lock();
            if (passed) {
                ++written;
            } else {
                putFailure = std::move(passed);
                stopped = true;
            }
            turn.notify_all();
        } catch (...) {
            std::lock_guard lock(mutex);
            stopped = true;
            turn.notify_all();
            throw;
        }
    });
    if (putFailure) return std::move(*putFailure);
    return success();
}

}  // namespace wirebrief
