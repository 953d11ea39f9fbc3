#pragma once
// The record the document is written from. It is a view: every text in it points into the
// tables it was built from (the PartTable, the PinNameTable and the NetTable), which must
// outlive it and stay unchanged while it is used.

#include <string_view>
#include <utility>
#include <vector>

#include "schematic/tables.h"

namespace wirebrief {

struct Component {
    std::string_view Desc;   // "desc", written when not empty
    std::string_view ID;     // "id", written when not empty
    bool Depop = false;      // "depop", written when true
    std::string_view IntID;  // "internal_id", written when not empty
    // "pins": pin key -> net name. Keys are unique; the order is not significant (the writer
    // puts the keys in key order).
    std::vector<std::pair<std::string_view, std::string_view>> Pins;
};

struct Schematic {
    // "components": reference designator -> component. Keys are unique; order not significant.
    std::vector<std::pair<std::string_view, Component>> Components;
    // "nets": the run's NetTable itself.
    const NetTable* Nets = nullptr;
    // The entries of Nets in the key order of their names, when the builder has sorted them
    // already (mergeSchematic does); empty otherwise.
    std::vector<const NetTable::value_type*> NetOrder;
};

}  // namespace wirebrief
