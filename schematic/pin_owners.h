#pragma once
// The rule that gives a pin of the net table its part: a PinRef belongs to the LONGEST
// designator D of the part table such that its text ("U1-5") begins with D and "-"; the pin
// number is the rest of the text. Designators may themselves hold "-" (J1-A): with parts J1 and
// J1-A, "J1-A-3" belongs to J1-A with pin "3", and with J1 alone it belongs to J1 with pin "A-3".
// A PinRef that no part owns has no owner.
//
// The work for one PinRef is bounded by the longest designator of the table, whatever the dashes
// of its text: most designators are parts themselves, found whole; for the others a hash of each
// prefix extends to the next byte in constant time, so every prefix is looked up in one pass.
// The hash's multiplier is drawn per process, so a hostile input cannot be built to collide.

#include <cstdint>
#include <string_view>

#include "base/arena.h"
#include "base/block_vector.h"
#include "base/parallel.h"
#include "schematic/tables.h"

namespace wirebrief {

struct PinOwner {
    uint32_t part = TextIndex::kNone;  // kNone: no part owns the pin
    uint32_t length = 0;               // of the owning designator
};

// The owner of every pin of nets.allPins(), by position. `loop` runs the look-ups of designators
// that are parts. Both tables must outlive the call. Allocation failure throws std::bad_alloc.
BlockVector<PinOwner> findPinOwners(const PartTable& parts, const NetTable& nets, const Loop& loop);

// The pin number of a PinRef that `owner` owns: its own number, or, after a shorter designator,
// the rest of the designator, "-" and its own number ("A-3"), kept in `derived`.
std::string_view ownedPinNumber(const PinRef& pin, const PinOwner& owner, Arena& derived);

}  // namespace wirebrief
