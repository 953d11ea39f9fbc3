#pragma once
// The value of every pin line, laid out once per net: a pin line's value is its net's name, the
// same on every pin of the net and always at the same column, so the writer copies it rather
// than choosing its style again for each pin.
//
// A fast path of the writer (schematic/yaml_document.cpp): a value of up to 15 bytes (" GND\n",
// nearly every one) stands in a slot of 16 bytes of its own, which a pin line copies with one
// load, where a view would lead to a text elsewhere and a second miss of the cache. Pin lines
// look their nets up in no order, and at the largest boards those misses were most of the
// writer's time. A longer value is kept apart and its slot says which it is.
// SchematicDocument.PinValuesOfEveryLength holds the slots to the values written in place.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/block_vector.h"
#include "base/parallel.h"
#include "base/text_buffer.h"
#include "schematic/tables.h"

namespace wirebrief {

class PinValues {
public:
    struct Slot {
        char bytes[15];  // the value; or, for a longer one, its index among the long values
        uint8_t length;  // of the value in `bytes`, or kLong
    };

    // `loop` runs the laying out. Allocation failure throws std::bad_alloc.
    PinValues(const NetTable& nets, const Loop& loop);

    const Slot& slot(uint32_t net) const { return slots_[net]; }

    // Appends the value of a slot: " ", the net's name in its style, the line's end.
    void append(TextBuffer& out, const Slot& slot) const;

private:
    static constexpr uint8_t kLong = 0xFF;

    BlockVector<Slot> slots_;  // by net
    std::vector<std::string_view> long_;
    Arena texts_;  // the long values
};

// The value of a key's line: " ", the text in its style, the line's end (a block style ends its
// own line). `keyColumn` is the key's column.
void appendValue(TextBuffer& out, std::string_view text, unsigned keyColumn);

// The column of a pin's key; its block indentation under a key.
inline constexpr unsigned kPinColumn = 12;
inline constexpr unsigned kKeyStep = 4;

}  // namespace wirebrief
