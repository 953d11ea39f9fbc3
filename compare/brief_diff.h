#pragma once
// What changed between two briefs of a board, OLD and NEW: the change model that the change
// document (change_yaml.h, change_json.h) reports.
//
// - Components are matched by designator: added, removed, or changed (a field that differs, pins
//   whose net changed, pins added, pins removed; pins are matched by pin key).
// - A net of OLD that NEW lacks, whose pins (as a multiset: order aside, repeats counted) are
//   exactly those of a net of NEW that OLD lacks, is renamed. Where several such nets share the
//   same pins they pair up in key order. A pin whose net was renamed, and nothing else, has not
//   changed.
// - A component with the same two pin keys in both, whose two pins exchanged their (different)
//   nets, has swapped pins. The pin changes and the changes of the two nets that the swap
//   explains are not reported again.
// - Nets are matched by name: added, removed, renamed, or changed (the pins that joined and the
//   pins that left, as multisets). The order of a net's pins is not a change.
//
// Every list is in key order (of the designator, the net name, the pin key, the pin reference);
// a renamed net is listed by its old name. Texts are views into the two briefs, which must
// outlive the changes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compare/brief.h"

namespace wirebrief {

struct TextChange {
    std::string_view Old;
    std::string_view New;
};

struct PinChange {
    std::string_view Key;
    std::string_view Old;  // the net in OLD
    std::string_view New;  // the net in NEW
};

struct PinEntry {
    std::string_view Key;
    std::string_view Net;
};

struct ComponentChange {
    std::string_view Designator;
    std::optional<TextChange> Desc;
    std::optional<TextChange> ID;
    std::optional<std::pair<bool, bool>> Depop;  // old, new
    std::optional<TextChange> IntID;
    std::vector<PinChange> PinsChanged;
    std::vector<PinEntry> PinsAdded;
    std::vector<PinEntry> PinsRemoved;
};

// A two-pin component whose pins exchanged their nets: in OLD, First is on net OldFirst and
// Second on OldSecond; in NEW, First is on the net of OldSecond and Second on that of OldFirst
// (under their new names where the nets were renamed).
struct PinSwap {
    std::string_view Designator;
    PinChange First;
    PinChange Second;
};

struct NetRename {
    std::string_view Old;
    std::string_view New;
};

struct NetChange {
    std::string_view Name;
    std::vector<std::string_view> Joined;
    std::vector<std::string_view> Left;
};

struct BriefChanges {
    const Brief* OldBrief = nullptr;
    const Brief* NewBrief = nullptr;
    std::vector<uint32_t> ComponentsAdded;    // positions in NEW
    std::vector<uint32_t> ComponentsRemoved;  // positions in OLD
    std::vector<ComponentChange> ComponentsChanged;
    std::vector<PinSwap> PinsSwapped;
    std::vector<uint32_t> NetsAdded;    // positions in NEW
    std::vector<uint32_t> NetsRemoved;  // positions in OLD
    std::vector<NetRename> NetsRenamed;
    std::vector<NetChange> NetsChanged;

    // True when the two briefs describe the same board.
    bool empty() const {
        return ComponentsAdded.empty() && ComponentsRemoved.empty() && ComponentsChanged.empty() &&
               PinsSwapped.empty() && NetsAdded.empty() && NetsRemoved.empty() && NetsRenamed.empty() &&
               NetsChanged.empty();
    }
};

// Compares two briefs. Throws std::bad_alloc when memory runs out.
BriefChanges compareBriefs(const Brief& oldBrief, const Brief& newBrief);

}  // namespace wirebrief
