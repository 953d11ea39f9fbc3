#include "base/work_beside.h"

#include <new>
#include <system_error>

#include "base/parallel.h"

namespace wirebrief {

bool WorkBeside::possible() { return threadCount() >= 2; }

WorkBeside::WorkBeside(std::function<void()> work) {
    if (!possible()) return;
    try {
        thread_ = std::jthread(std::move(work));
    } catch (const std::system_error&) {
        // No thread: nothing runs beside.
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace wirebrief
