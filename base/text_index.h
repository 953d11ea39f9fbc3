#pragma once
// Texts interned once: each distinct text gets an id (0, 1, 2, ... in order of first appearance)
// through one open-addressing hash table. The tables of a run key their records by these ids;
// the texts themselves are views, into the input or into an arena, that must outlive the index.
//
// The hash is seeded per process, so a hostile input cannot be built to collide; results never
// depend on the seed (ids follow the order of appearance).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/block_vector.h"

namespace wirebrief {

uint64_t hashText(std::string_view text);

class TextIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Makes room for `count` texts without growing.
    void reserve(std::size_t count);

    struct Interned {
        uint32_t id;
        bool added;  // the text was new
    };
    // The id of the text; a new text gets the next id.
    Interned intern(std::string_view text);

    // The id of the text, or kNone.
    uint32_t find(std::string_view text) const;

    // Asks for the slot of a text that is about to be interned or looked up, so that the miss of
    // the cache a large index takes overlaps the work before it. Only a hint.
    void prefetch(std::string_view text) const;

    std::string_view text(uint32_t id) const { return texts_[id]; }
    const BlockVector<std::string_view>& texts() const { return texts_; }

private:
    // A slot holds what most lookups need to decide without touching the text itself, which
    // stands elsewhere in memory: its first eight bytes, its length, some bits of its hash.
    struct Slot {
        uint64_t head = 0;     // the first eight bytes (zeros past the end)
        uint32_t id = 0;       // the text's id + 1; 0 for an empty slot
        uint16_t length = 0;   // the length, at most 0xFFFF
        uint16_t tag = 0;      // bits of the hash that the slot's position does not use
    };
    static Slot slotFor(std::string_view text, uint64_t hash, uint32_t id);
    bool holds(const Slot& slot, const Slot& wanted, std::string_view text) const;
    void rehash(std::size_t capacity);

    BlockVector<std::string_view> texts_;
    BlockVector<Slot> slots_;
};

}  // namespace wirebrief
