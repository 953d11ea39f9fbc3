#pragma once
// The order in which the document lists its components and its nets: the key order
// (schematic/key_order.h) of the designators and of the net names. Computed once per run, by
// partsInDocumentOrder and netsInDocumentOrder, and handed to every step that needs it.

#include <cstdint>
#include <vector>

#include "schematic/key_order.h"
#include "schematic/tables.h"

namespace wirebrief {

struct DocumentOrder {
    std::vector<uint32_t> Parts;  // the part ids in key order of their designators
    std::vector<uint32_t> Nets;   // the net ids in key order of their names
};

// The part ids in key order of their designators. Allocation failure throws std::bad_alloc.
inline std::vector<uint32_t> partsInDocumentOrder(const PartTable& parts) {
    return keyOrderPermutation(parts.designators());
}

// The net ids in key order of their names. Allocation failure throws std::bad_alloc.
inline std::vector<uint32_t> netsInDocumentOrder(const NetTable& nets) { return keyOrderPermutation(nets.names()); }

// Both at once, for callers that have the two tables.
inline DocumentOrder documentOrderOf(const PartTable& parts, const NetTable& nets) {
    return DocumentOrder{partsInDocumentOrder(parts), netsInDocumentOrder(nets)};
}

}  // namespace wirebrief
