#pragma once
// The longest designator of a part table that a text begins with, followed by "-": for the
// designators of a net table that are not parts themselves ("J1-A-3" of a table with J1 and
// J1-A). The work for one text is bounded by the longest designator of the table, whatever the
// text's dashes: a hash of each prefix extends to the next byte in constant time, so every
// prefix is looked up in one pass. The hash's multiplier is drawn per process, so a hostile
// input cannot be built to collide.

#include <cstdint>
#include <string_view>
#include <vector>

#include "schematic/tables.h"

namespace wirebrief {

class PrefixOwners {
public:
    struct Owner {
        uint32_t part = TextIndex::kNone;
        uint32_t length = 0;  // of the owning designator
    };

    // The table must outlive this and stay unchanged.
    explicit PrefixOwners(const PartTable& parts);

    // The part of the longest proper prefix of `designator` that ends before a "-" and is a
    // designator of the table; kNone when there is none.
    Owner find(std::string_view designator) const;

private:
    uint64_t extend(uint64_t hash, char byte) const;

    const PartTable& parts_;
    uint64_t multiplier_ = 0;
    std::vector<uint64_t> slots_;  // the high 32 bits of the hash, and the part + 1
    std::size_t longest_ = 0;
};

}  // namespace wirebrief
