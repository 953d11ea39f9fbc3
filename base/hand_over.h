#pragma once
// A bounded hand-over of pieces in order, from a producer running beside the consumer: the
// producer fills up to `depth` pieces ahead on a thread of its own (base/work_beside.h) while
// the consumer takes them one by one. Where nothing may run beside, each piece is produced in
// place when the consumer asks for it; the consumer sees the same pieces in the same order
// either way, and what the producer throws is thrown again where the consumer takes that piece.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "base/work_beside.h"

namespace wirebrief {

template <typename Piece>
class HandOver {
public:
    // `produce(piece)` fills the next piece (over one already taken) and says whether another
    // follows; it is not called again after it says none does. `blank` is what each of the
    // pieces starts as (their buffers, say).
    HandOver(std::size_t depth, const Piece& blank, std::function<bool(Piece&)> produce)
        : produce_(std::move(produce)) {
        if (depth >= 1 && WorkBeside::possible()) {
            try {
                ring_.assign(depth, Slot{blank, nullptr});
                if (beside_.emplace([this] { fill(); }).started()) return;
            } catch (const std::bad_alloc&) {
                // No room for the ring: in place.
            }
            beside_.reset();
        }
        ring_.assign(1, Slot{blank, nullptr});  // in place
    }

    ~HandOver() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // The next piece, in order; it stays the consumer's until the next call. Not to be called
    // again once the producer said none follows.
    Piece& next() {
        if (!beside_) {
            produce_(ring_[0].piece);
            return ring_[0].piece;
        }
        std::size_t at = 0;
        {
            std::unique_lock lock(mutex_);
            if (holding_) {
                next_ = (next_ + 1) % ring_.size();
                --filled_;
                changed_.notify_all();
            }
            changed_.wait(lock, [&] { return filled_ > 0; });
            holding_ = true;
            at = next_;
        }
        // The producer does not touch a piece that is counted as filled.
        if (std::exception_ptr thrown = std::exchange(ring_[at].thrown, nullptr)) std::rethrow_exception(thrown);
        return ring_[at].piece;
    }

private:
    struct Slot {
        Piece piece;
        std::exception_ptr thrown;  // what producing it threw instead
    };

    // The producer's side, beside the consumer.
    void fill() {
        for (std::size_t at = 0;; at = (at + 1) % ring_.size()) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || filled_ < ring_.size(); });
                if (stopping_) return;
            }
            bool more = false;
            try {
                more = produce_(ring_[at].piece);
            } catch (...) {
                ring_[at].thrown = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                ++filled_;
            }
            changed_.notify_all();
            if (!more) return;
        }
    }

    std::function<bool(Piece&)> produce_;
    std::vector<Slot> ring_;
    std::size_t next_ = 0;    // the piece the consumer takes (or holds) next
    std::size_t filled_ = 0;  // pieces produced and not yet given back
    bool holding_ = false;    // the consumer holds ring_[next_]
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<WorkBeside> beside_;  // last: it stops before the rest goes
};

}  // namespace wirebrief
