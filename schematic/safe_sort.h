#pragma once
// A merge sort that stays inside its buffers and ends after O(n log n) comparisons whatever its
// comparison answers. The document's key order is not a strict weak ordering on every input,
// and std::sort (std::stable_sort too, through its unguarded insertion steps) may then read past
// the end of the range.

#include <cstddef>
#include <utility>
#include <vector>

namespace wirebrief {

// Stable for a consistent order; for an inconsistent one the result is some permutation of the
// input that depends only on the input order and the comparison's answers.
template <class T, class Less>
void safeSort(std::vector<T>& items, Less less) {
    const std::size_t n = items.size();
    if (n < 2) return;
    // Runs of up to 16 items by guarded insertion: every index is checked against the run start.
    constexpr std::size_t kRun = 16;
    for (std::size_t start = 0; start < n; start += kRun) {
        std::size_t end = std::min(n, start + kRun);
        for (std::size_t i = start + 1; i < end; ++i) {
            std::size_t j = i;
            while (j > start && less(items[j], items[j - 1])) {
                std::swap(items[j], items[j - 1]);
                --j;
            }
        }
    }
    if (n <= kRun) return;
    std::vector<T> buffer(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            std::size_t mid = std::min(n, left + width);
            std::size_t right = std::min(n, left + 2 * width);
            std::size_t i = left, j = mid, k = left;
            while (i < mid && j < right) {
                // Take from the right run only when it is strictly less: keeps equal items in order.
                if (less((*from)[j], (*from)[i])) {
                    (*to)[k++] = std::move((*from)[j++]);
                } else {
                    (*to)[k++] = std::move((*from)[i++]);
                }
            }
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < right) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items) items = std::move(*from);
}

}  // namespace wirebrief
