#pragma once
// Compact records of texts.
//
// TextPair: two texts that stand one byte apart in memory ("U1" and "5" of "U1.5" in a netlist line), held
// in 16 bytes instead of the 32 of two views: the start and the two lengths. The pin records of
// a run's tables are pairs, hundreds of thousands of them, and they are most of its memory: the
// pairs halve it.
//
// hold() keeps the texts where they stand when they are one byte apart, as a reader's views
// into its input are; any other two texts are copied next to each other into an arena first.

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "base/arena.h"
#include "base/short_bytes.h"

namespace wirebrief {

class TextPair {
public:
    TextPair() = default;

    static TextPair hold(Arena& arena, std::string_view first, std::string_view second) {
        if (first.size() > kLongest || second.size() > kLongest) throw std::bad_alloc();  // out of memory anyway
        if (first.data() == nullptr || second.data() != first.data() + first.size() + 1) {
            char* room = arena.allocateBytes(first.size() + 1 + second.size());
            if (!first.empty()) std::memcpy(room, first.data(), first.size());
            room[first.size()] = ' ';
            if (!second.empty()) std::memcpy(room + first.size() + 1, second.data(), second.size());
            return TextPair(room, first.size(), second.size());
        }
        return TextPair(first.data(), first.size(), second.size());
    }

    std::string_view first() const { return {data_, firstLength_}; }
    std::string_view second() const { return {data_ + firstLength_ + 1, secondLength_}; }

private:
    static constexpr std::size_t kLongest = std::numeric_limits<uint32_t>::max();

    TextPair(const char* data, std::size_t first, std::size_t second)
        : data_(data), firstLength_(static_cast<uint32_t>(first)), secondLength_(static_cast<uint32_t>(second)) {}

    static constexpr char kNoText[] = "";  // a default pair: two empty texts

    const char* data_ = kNoText;
    uint32_t firstLength_ = 0;
    uint32_t secondLength_ = 0;
};

// A text and a 32-bit number in 16 bytes, where a view and a number take 24: the pins of the
// pin assignment and of the record the document is written from. A text of up to eight bytes (a
// pin number, most pin names) stands in the record itself, so that reading it touches no memory
// beyond the record: the view text() gives of it lives as long as the record, where it stands.
//
// A default record is left unwritten, so that an array of them sized ahead (base/block_vector.h)
// is first written by the pass that fills it; `TextAndNumber{}` is an empty text and 0.
class TextAndNumber {
public:
    TextAndNumber() = default;
    TextAndNumber(std::string_view text, uint32_t number) : data_(nullptr), length_(lengthOf(text)), number_(number) {
        if (length_ > kInline) {
            data_ = text.data();
        } else {
            const uint64_t bytes = firstEightBytes(text);
            std::memcpy(inline_, &bytes, kInline);
        }
    }

    std::string_view text() const { return {length_ > kInline ? data_ : inline_, length_}; }
    uint32_t number() const { return number_; }

private:
    static constexpr uint32_t kInline = 8;
    static uint32_t lengthOf(std::string_view text) {
        if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
        return static_cast<uint32_t>(text.size());
    }

    union {
        const char* data_;       // a longer text, where it stands
        char inline_[kInline];   // a short one
    };
    uint32_t length_;
    uint32_t number_;
};

}  // namespace wirebrief
