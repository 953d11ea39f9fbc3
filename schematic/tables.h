#pragma once
// The tables that the readers fill and the merge reads.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "schematic/pin_names.h"

namespace wirebrief {

// Hash for std::string keys that also accepts std::string_view, so lookups need no copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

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
