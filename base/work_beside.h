#pragma once
// Work beside the caller: a function that runs on a thread of its own for as long as a
// WorkBeside lives; the one place that starts a thread (base/parallel.h rests on it). Where the
// run may use one processor only, or no thread can start, nothing runs beside and started() says
// so: the caller then does the work in place.

#include <functional>
#include <thread>

namespace wirebrief {

class WorkBeside {
public:
    // Whether work may run beside the caller at all (threadCount() >= 2).
    static bool possible();

    // Starts `work` on a thread of its own, when possible() and a thread starts. `work` must not
    // throw (an exception ends the program): it hands what it meets to its owner instead.
    explicit WorkBeside(std::function<void()> work);
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    bool started() const { return thread_.joinable(); }

private:
    // Joined as the WorkBeside goes: its owner makes `work` return first (a flag it watches).
    std::jthread thread_;
};

}  // namespace wirebrief
