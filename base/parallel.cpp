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

void runTasks(std::span<const std::function<void()>> tasks) {
    std::atomic<std::size_t> next{0};
    FirstFailure failure;
    auto work = [&] {
        for (std::size_t i = next++; i < tasks.size() && !failure.failed(); i = next++) {
            try {
                tasks[i]();
            } catch (...) {
                failure.keep(std::current_exception());
            }
        }
    };
    const auto extra = static_cast<unsigned>(std::min<std::size_t>(threadCount(), tasks.size())) - 1;
    if (tasks.empty()) return;
    runOnThreads(extra, work);
    failure.rethrow();
}

Status forEachInOrder(std::size_t count, const std::function<void(std::size_t, TextBuffer&)>& render,
                      const std::function<Status(std::string_view)>& put) {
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
    const auto extra = static_cast<unsigned>(std::min<std::size_t>(threadCount(), std::max<std::size_t>(count, 1))) - 1;
    runOnThreads(extra, work);
    failure.rethrow();
    if (putFailure) return std::move(*putFailure);
    return success();
}

}  // namespace wirebrief
