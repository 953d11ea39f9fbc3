// base/hand_over.h and base/work_beside.h: the pieces come in order, once each, whether the
// producer runs beside or in place; what it throws comes where its piece would; a consumer that
// leaves early stops it.
#include <atomic>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "base/hand_over.h"
#include "base/work_beside.h"

namespace wirebrief {
namespace {

TEST(WorkBeside, RunsTheWorkOnceWhenItStartsAndNotOtherwise) {
    std::atomic<int> runs = 0;
    bool started = false;
    {
        WorkBeside beside([&] { ++runs; });
        started = beside.started();
        EXPECT_EQ(started, WorkBeside::possible());
    }
    // Its end waited for the work.
    EXPECT_EQ(runs.load(), started ? 1 : 0);
}

TEST(HandOver, GivesEveryPieceInOrderOnce) {
    for (std::size_t depth : {1u, 2u, 4u}) {
        for (int count : {1, 2, 7, 1000}) {
            int produced = 0;
            HandOver<std::string> pieces(depth, std::string(), [&](std::string& piece) {
                piece = std::to_string(produced++);
                return produced < count;
            });
            for (int i = 0; i < count; ++i) ASSERT_EQ(pieces.next(), std::to_string(i)) << depth << " " << count;
            EXPECT_EQ(produced, count);
        }
    }
}

TEST(HandOver, ThrowsWhatTheProducerThrewWhereItsPieceWouldCome) {
    int produced = 0;
    HandOver<int> pieces(3, 0, [&](int& piece) {
        if (produced == 5) throw std::runtime_error("the sixth");
        piece = produced++;
        return true;
    });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pieces.next(), i);
    try {
        pieces.next();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the sixth");
    }
}

TEST(HandOver, AConsumerThatLeavesEarlyStopsTheProducerWithinItsDepth) {
    std::atomic<int> produced = 0;
    {
        HandOver<int> pieces(4, 0, [&](int& piece) {
            piece = produced++;
            return true;  // endless
        });
        EXPECT_EQ(pieces.next(), 0);
        EXPECT_EQ(pieces.next(), 1);
    }
    EXPECT_LE(produced.load(), 2 + 4);
}

}  // namespace
}  // namespace wirebrief
