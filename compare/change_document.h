#pragma once
// The change document: the content of a BriefChanges, in the order a reader meets it. Each
// section is a mapping in key order; the summary of counts comes first, then every section,
// also when it is empty:
//
//   summary:            components_added, components_removed, components_changed, pins_swapped,
//                       nets_added, nets_removed, nets_renamed, nets_changed (counts)
//   components_added:   designator -> the record as in the brief (desc, id, depop, internal_id, pins)
//   components_removed: the same, from OLD
//   components_changed: designator -> desc/id/internal_id: {old, new}; depop: {old, new} (true or
//                       false); pins_changed: key -> {old, new}; pins_added, pins_removed:
//                       key -> net. Only what changed is written.
//   pins_swapped:       designator -> its two pin keys -> {old, new}
//   nets_added:         name -> list of pins (as in the brief)
//   nets_removed:       the same, from OLD
//   nets_renamed:       old name -> new name
//   nets_changed:       name -> joined, left: lists of pins (each only when not empty)

#include "compare/brief_diff.h"
#include "compare/change_sink.h"

namespace wirebrief {

void writeChangeDocument(const BriefChanges& changes, ChangeSink& sink);

}  // namespace wirebrief
