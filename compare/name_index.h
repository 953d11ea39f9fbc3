#pragma once
// The position of each name in a list of named records (the designators of a brief's
// components, the names of its nets): an open-addressing hash table of positions, 8 bytes a slot,
// which asks the list for a name only to confirm a match. The names stay where the records keep
// them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text_index.h"

namespace wirebrief {

class NameIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Makes room for `count` names without growing. Throws std::bad_alloc.
    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    // Adds `position` under `name` and returns kNone, or, when the name is there already, leaves
    // the index as it is and returns the position it has. nameOf(position) gives the name of a
    // position.
    template <class NameOf>
    uint32_t insert(std::string_view name, uint32_t position, NameOf nameOf) {
        if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const uint32_t hash = static_cast<uint32_t>(hashText(name));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.position == kNone) {
                slot = {position, hash};
                ++count_;
                return kNone;
            }
            if (slot.hash == hash && nameOf(slot.position) == name) return slot.position;
        }
    }

    // The position of `name`, or kNone.
    template <class NameOf>
    uint32_t find(std::string_view name, NameOf nameOf) const {
        if (slots_.empty()) return kNone;
        const uint32_t hash = static_cast<uint32_t>(hashText(name));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.position == kNone) return kNone;
            if (slot.hash == hash && nameOf(slot.position) == name) return slot.position;
        }
    }

private:
    struct Slot {
        uint32_t position = kNone;
        uint32_t hash = 0;
    };

    void rehash(std::size_t capacity) {
        std::vector<Slot> slots(capacity);
        const std::size_t mask = capacity - 1;
        for (const Slot& slot : slots_) {
            if (slot.position == kNone) continue;
            std::size_t at = slot.hash & mask;
            while (slots[at].position != kNone) at = (at + 1) & mask;
            slots[at] = slot;
        }
        slots_ = std::move(slots);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace wirebrief
