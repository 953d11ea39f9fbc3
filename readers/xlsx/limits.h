#pragma once
// Bounds on what reading one workbook may hold, so that a small hostile file cannot make the
// reader take unbounded memory. Real workbooks stay far below them.

#include <cstddef>
#include <string>

namespace wirebrief::xlsx {

// One text gathered from the XML (a cell value, a shared string, an inline string).
inline constexpr std::size_t kMaxTextBytes = 32u << 20;

// Everything kept from the parts for the life of the workbook (relationships, sheet list,
// cell formats, the shared-string table).
inline constexpr std::size_t kMaxRetainedBytes = std::size_t{1} << 30;

// Counts the bytes kept for the life of a workbook against kMaxRetainedBytes.
class MemoryBudget {
public:
    // False once the total would pass the limit.
    bool take(std::size_t bytes) {
        if (bytes > kMaxRetainedBytes - used_) return false;
        used_ += bytes;
        return true;
    }

    static std::string exceededError() {
        return "the workbook's data exceeds the " + std::to_string(kMaxRetainedBytes) + " bytes limit";
    }

private:
    std::size_t used_ = 0;
};

}  // namespace wirebrief::xlsx
