/*
 * These tests check how items are cut into contiguous ranges and how loops run those ranges on one
 * thread or on several. A cut is a list of starts closed by the item count, and its neighbouring
 * entries bound the ranges that the loops hand to their callbacks. Most loop tests run the same
 * checks on both kinds of loop, counting visits with atomics because callbacks may overlap. The
 * rest covers ordered hand-over of rendered text, plain task lists, and how errors and exceptions
 * get back to the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/parallel.h"

namespace wirebrief {
namespace {

// Range i runs from starts[i] up to but not including starts[i + 1], so even no items give two
// entries. The expected cuts fit a range that closes once its weight reaches pieceWeight: with
// weights 9, 1, 1, 1 and a piece weight of 2, item 0 closes the first range at 1, the next two
// items add up to 2 and close at 3, and the last item is left over.
TEST(CutByWeight, RangesCoverTheItemsByWeight) {
    struct Case {
        std::vector<std::size_t> weights;
        std::size_t pieceWeight;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {{}, 4, {0, 0}},                          // no items: one empty range
        {{1, 1, 1, 1, 1}, 2, {0, 2, 4, 5}},       // even items
        {{9, 1, 1, 1}, 2, {0, 1, 3, 4}},          // a heavy item stands alone
        {{1, 1, 1, 9}, 100, {0, 4}},              // all in one piece
        {{0, 0, 0}, 1, {0, 3}},                   // weightless items never cut
        {{3, 3, 3}, 0, {0, 1, 2, 3}},             // no piece weight: one item a range
    };
    for (const Case& c : cases) {
        const auto starts = cutByWeight(c.weights.size(), [&](std::size_t i) { return c.weights[i]; }, c.pieceWeight);
        EXPECT_EQ(starts, c.starts) << "piece weight " << c.pieceWeight;
    }
    EXPECT_EQ(cutByWeight(3, {}, 2), (std::vector<std::size_t>{0, 2, 3}));  // every item weighs 1
}

// Which items a loop visited, each time it visited them.
std::vector<int> visits(const Loop& loop, std::size_t count, const Loop::WeightOf& weightOf,
                        std::vector<std::pair<std::size_t, std::size_t>>* ranges = nullptr) {
    // Ranges may run at the same time, so each item has its own atomic counter, starting at zero.
    std::vector<std::atomic<int>> seen(count);
    std::mutex mutex;
    loop.forEachRange(count, weightOf, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        for (std::size_t i = begin; i < end; ++i) ++seen[i];
        // Only the shared list needs the lock. Ranges are listed in the order they finish, which
        // on several threads need not be item order.
        std::lock_guard lock(mutex);
        if (ranges != nullptr) ranges->push_back({begin, end});
    });
    std::vector<int> times;
    for (const auto& n : seen) times.push_back(n.load());
    return times;
}

TEST(Loop, EveryItemOnceOnEitherLoop) {
    // The small counts include no items at all and fewer items than a machine may have threads.
    const std::vector<std::size_t> counts = {0, 1, 2, 7, 1000, 100000};
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        for (std::size_t count : counts) {
            EXPECT_EQ(visits(loop, count, {}), std::vector<int>(count, 1)) << count << " items, " << loop.threads();
            // Skewed weights: the first items weigh most.
            const auto skewed = [&](std::size_t i) { return i < 3 ? count : 1; };
            EXPECT_EQ(visits(loop, count, skewed), std::vector<int>(count, 1)) << count << " items, skewed";
        }
    }
}

TEST(Loop, OneThreadRunsOneRangeInOrder) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    visits(Loop::onThisThread(), 500, {}, &ranges);
    EXPECT_EQ(ranges, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 500}}));
}

TEST(Loop, RangesOfEveryThreadAreCutByWeight) {
    if (threadCount() < 2) GTEST_SKIP() << "one processor";
    // Item 0 weighs 10000 and the 10000 others weigh 1 each, so it makes up half of the total of
    // 20000.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    // Item 0 weighs as much as all the others: it stands alone.
    visits(Loop::onEveryThread(), 10001, [](std::size_t i) { return i == 0 ? 10000 : 1; }, &ranges);
    EXPECT_GT(ranges.size(), 2u);
    // The range is searched for, not expected in front, because the order of the list depends on
    // the threads.
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), std::pair<std::size_t, std::size_t>{0, 1}), ranges.end());
}

TEST(Loop, APerThreadCutIsTheSameEachTimeAndCoversTheItems) {
    // Of 1000 items, the 143 whose index divides by 7 weigh 50 and the other 857 weigh 1, so equal
    // counts would not be equal weights.
    const auto weightOf = [](std::size_t i) { return i % 7 == 0 ? std::size_t{50} : std::size_t{1}; };
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        const std::vector<std::size_t> starts = loop.cutPerThread(1000, weightOf);
        EXPECT_EQ(starts, loop.cutPerThread(1000, weightOf));
        EXPECT_EQ(starts.front(), 0u);
        EXPECT_EQ(starts.back(), 1000u);
        // The number of ranges is one less than the number of starts, and one range more than
        // there are threads is allowed.
        EXPECT_LE(starts.size() - 1, std::size_t{loop.threads()} + 1);
        std::vector<std::atomic<int>> seen(1000);
        loop.forEachIndex(starts.size() - 1, [&](std::size_t range) {
            for (std::size_t i = starts[range]; i < starts[range + 1]; ++i) ++seen[i];
        });
        for (const auto& n : seen) EXPECT_EQ(n.load(), 1);
    }
    EXPECT_EQ(Loop::onThisThread().cutPerThread(0, {}), (std::vector<std::size_t>{0, 0}));
}

TEST(Loop, AnExceptionStopsTheWorkAndComesBackOnTheCallingThread) {
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        // Exactly one range begins at 0 however the items are cut, so one callback throws. An
        // exception that escaped a std::thread would end the process, so it has to be carried back
        // to the caller.
        EXPECT_THROW(loop.forEachRange(10000, {}, [](std::size_t begin, std::size_t) {
            if (begin == 0) throw std::bad_alloc();
        }), std::bad_alloc);
    }
    const std::function<void()> tasks[] = {[] {}, [] { throw std::bad_alloc(); }, [] {}};
    EXPECT_THROW(runTasks(tasks), std::bad_alloc);
}

TEST(RunTasks, EachTaskOnce) {
    std::vector<std::atomic<int>> ran(17);
    std::vector<std::function<void()>> tasks;
    // The index is captured by value because i changes and is gone before the tasks run. The
    // counters are captured by reference and outlive them.
    for (std::size_t i = 0; i < ran.size(); ++i) tasks.emplace_back([&, i] { ++ran[i]; });
    runTasks(tasks);
    for (const auto& n : ran) EXPECT_EQ(n.load(), 1);
    runTasks({});  // nothing to do
}

TEST(Loop, PiecesAreHandedOnInOrder) {
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        std::string joined, expected;
        for (int i = 0; i < 200; ++i) expected += std::to_string(i) + ",";
        const Status done = loop.forEachInOrder(
            200, [](std::size_t i, TextBuffer& out) { out.append(std::to_string(i) + ","); },
            [&](std::string_view piece) {
                // There is no lock here: the test relies on pieces being handed over one at a
                // time, even when they are rendered on several threads.
                joined += piece;
                return success();
            });
        EXPECT_TRUE(done);
        EXPECT_EQ(joined, expected);
    }
}

TEST(Loop, AFailedPutEndsTheHandOverWithItsError) {
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        std::vector<std::size_t> put;
        // The texts have no separator, so a piece that joined several items would parse as a wrong
        // number.
        const Status done = loop.forEachInOrder(
            50, [](std::size_t i, TextBuffer& out) { out.append(std::to_string(i)); },
            [&](std::string_view piece) -> Status {
                put.push_back(std::stoul(std::string(piece)));
                // The third call, for item 2, fails. No later piece may be handed over, although
                // more may already be rendered.
                if (put.size() == 3) return fail("write outputs/x.yaml: no space left on device");
                return success();
            });
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), "write outputs/x.yaml: no space left on device");
        EXPECT_EQ(put, (std::vector<std::size_t>{0, 1, 2}));
    }
}

TEST(Loop, ARenderThatThrowsEndsTheHandOver) {
    for (const Loop& loop : {Loop::onThisThread(), Loop::onEveryThread()}) {
        std::size_t put = 0;
        EXPECT_THROW((void)loop.forEachInOrder(
                         50,
                         [](std::size_t i, TextBuffer& out) {
                             if (i == 5) throw std::bad_alloc();
                             out.append("x");
                         },
                         [&](std::string_view) {
                             ++put;
                             return success();
                         }),
                     std::bad_alloc);
        // Item 5 never yields a piece, so at most items 0 to 4 come before it. Fewer is fine,
        // since the exception may stop the work earlier.
        EXPECT_LE(put, 5u);
    }
}

}  // namespace
}  // namespace wirebrief
