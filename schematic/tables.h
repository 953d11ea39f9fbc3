#pragma once
// The tables that the readers fill and the merge reads.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_map.h"
#include "schematic/pin_names.h"

namespace wirebrief {

// The attributes a source supplied for one part. A field is set only when the source had that
// attribute or column for the part; an empty text is still a value.
struct PartAttributes {
    std::optional<std::string> description;   // "description"
    std::optional<std::string> part_number;   // "part_number"
    std::optional<bool> depop;                // "depop"
    std::optional<std::string> internal_id;   // "internal_id"

    bool operator==(const PartAttributes&) const = default;
};

// Reference designator -> attributes.
using PartTable = TextMap<PartAttributes>;


// Reference designator -> (pin number -> pin name).
using PinNameTable = TextMap<PinNames>;

// A reference designator and a pin number joined by one "-", e.g. "U1-5".
using PinRef = std::string;

// Net name -> its pins, in netlist order, repeats included.
using NetTable = TextMap<std::vector<PinRef>>;

}  // namespace wirebrief
