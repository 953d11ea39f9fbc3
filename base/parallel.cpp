#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/processors.h"

namespace wirebrief {
namespace {

constexpr unsigned kMostThreads = 64;

// Starts `extra` threads running `work`, runs `work` on this thread too, and joins them.
void runOnThreads(unsigned extra, const std::function<void()>& work) {
    std::vector<std::jthread> threads;
    try {
        threads.reserve(extra);
        for (unsigned i = 0; i < extra; ++i) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the ones running take the whole share.
    } catch (const std::bad_alloc&) {
    }
    work();
}

// The first exception of any thread, kept to be thrown again on the calling thread.
class FirstFailure {
public:
    void keep(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
        failed_ = true;
    }
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    void rethrow() {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    std::mutex mutex_;
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
};

}  // namespace

unsigned threadCount() {
    static const unsigned count = std::clamp(allowedProcessorCount(), 1u, kMostThreads);
    return count;
}

namespace {

// Calls work(i) for i from 0 to count - 1 on up to `threads` threads, each i once.
void pullEach(unsigned threads, std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    FirstFailure failure;
    auto pull = [&] {
        for (std::size_t i = next++; i < count && !failure.failed(); i = next++) {
            try {
                work(i);
            } catch (...) {
                failure.keep(std::current_exception());
            }
        }
    };
    runOnThreads(static_cast<unsigned>(std::min<std::size_t>(threads, count)) - 1, pull);
    failure.rethrow();
}

// How many ranges a loop on several threads is cut into, per thread: a range's cost varies
// with its items, and many small ranges let the threads end at about the same time.
constexpr std::size_t kRangesPerThread = 16;

}  // namespace

void runTasks(std::span<const std::function<void()>> tasks) {
    pullEach(threadCount(), tasks.size(), [&](std::size_t i) { tasks[i](); });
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
    if (threads_ <= 1 || count <= 1) {
        if (count > 0) body(0, count);
        return;
    }
    std::size_t total = count;
    if (weightOf) {
        total = 0;
        for (std::size_t i = 0; i < count; ++i) total += weightOf(i);
    }
    const std::size_t ranges = std::size_t{threads_} * kRangesPerThread;
    const std::vector<std::size_t> starts = cutByWeight(count, weightOf, (total + ranges - 1) / ranges);
    pullEach(threads_, starts.size() - 1, [&](std::size_t r) { body(starts[r], starts[r + 1]); });
}

std::vector<std::size_t> Loop::cutPerThread(std::size_t count, const WeightOf& weightOf) const {
    if (threads_ <= 1) return {0, count};
    std::size_t total = count;
    if (weightOf) {
        total = 0;
        for (std::size_t i = 0; i < count; ++i) total += weightOf(i);
    }
    return cutByWeight(count, weightOf, (total + threads_ - 1) / threads_);
}

void Loop::forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body) const {
    pullEach(threads_, count, body);
}

Status Loop::forEachInOrder(std::size_t count, const Render& render, const Put& put) const {
    std::atomic<std::size_t> next{0};
    FirstFailure failure;
    std::mutex mutex;
    std::condition_variable turn;
    std::size_t written = 0;  // pieces passed on so far
    bool stopped = false;     // a put failed or a render threw
    std::optional<Status> putFailure;

    auto work = [&] {
        TextBuffer buffer;
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                buffer.clear();
                render(i, buffer);
            } catch (...) {
                failure.keep(std::current_exception());
                std::lock_guard lock(mutex);
                stopped = true;
                turn.notify_all();
                return;
            }
            std::unique_lock lock(mutex);
            turn.wait(lock, [&] { return stopped || written == i; });
            if (stopped) return;
            lock.unlock();
            Status passed = put(buffer.view());
            lock.lock();
            if (!passed) {
                putFailure = std::move(passed);
                stopped = true;
            } else {
                ++written;
            }
            turn.notify_all();
            if (stopped) return;
        }
    };
    runOnThreads(static_cast<unsigned>(std::min<std::size_t>(threads_, std::max<std::size_t>(count, 1))) - 1, work);
    failure.rethrow();
    if (putFailure) return std::move(*putFailure);
    return success();
}

}  // namespace wirebrief
