/*
 * Compares two briefs through one Comparison object whose passes build on each other. Nets are
 * matched by name first, then leftover nets with equal pins become renames, and that rename table
 * lets the component pass ignore pins whose net only got a new name. The component pass also finds
 * swaps, which the next pass uses to remove the matching entries from the net changes, and a final
 * pass sorts each list for output. Results are views and positions into the two briefs, so nothing
 * is copied out of them.
 */
#include "compare/brief_diff.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "base/text_index.h"
#include "schematic/key_order.h"

namespace wirebrief {
namespace {

// The texts of a list of references, sorted by their bytes: a multiset to compare.
std::vector<std::string_view> sortedTexts(const Brief& brief, std::span<const TextRef> refs) {
    // The order is plain byte order, which std::set_difference and pinsHash rely on; key order is
    // applied only at the end. The views point into the brief's storage, not into this vector.
    std::vector<std::string_view> texts;
    texts.reserve(refs.size());
    for (const TextRef ref : refs) texts.push_back(brief.text(ref));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A cheap test on the pins as listed, without sorting or allocating. True proves the nets equal;
// false may only mean another order, so compareNets then compares them as sorted multisets.
bool samePins(const Brief& oldBrief, std::span<const TextRef> oldPins, const Brief& newBrief,
              std::span<const TextRef> newPins) {
    if (oldPins.size() != newPins.size()) return false;
    for (std::size_t i = 0; i < oldPins.size(); ++i) {
        if (oldBrief.text(oldPins[i]) != newBrief.text(newPins[i])) return false;
    }
    return true;
}

// The pins that joined (in `after`, not in `before`) and that left, as multisets.
NetChange netChange(std::string_view name, const std::vector<std::string_view>& before,
                    const std::vector<std::string_view>& after) {
    // Both inputs must be sorted by bytes. Repeats count: with before {A, A, B} and after {A, C},
    // Joined is {C} and Left is {A, B}, since one of the two A's has no partner.
    NetChange change{name, {}, {}};
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(change.Joined));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(change.Left));
    return change;
}

// Holds the state that the passes share: the changes found so far and the table of renamed nets.
// It keeps references to the briefs, so both must outlive it.
class Comparison {
public:
    Comparison(const Brief& oldBrief, const Brief& newBrief) : old_(oldBrief), new_(newBrief) {
        changes_.OldBrief = &oldBrief;
        changes_.NewBrief = &newBrief;
    }

    // The order of the calls matters. Renames are drawn from the removed and added nets, component
    // pins are compared through the renames, and net changes can be cleaned only once the swaps
    // are known. The result is moved out at the end, so an object serves for one run.
    BriefChanges run() {
        compareNets();
        pairRenamedNets();
        compareComponents();
        dropSwappedNetChanges();
        putInKeyOrder();
        return std::move(changes_);
    }

private:
    // Gives the name that a net of OLD has in NEW, or the same name if it was not renamed. Pin
    // comparisons must pass OLD names through here, otherwise a renamed net would show up as a
    // change on each of its pins.
    std::string_view renamed(std::string_view oldNet) const {
        if (renames_.empty()) return oldNet;
        const auto found = renames_.find(oldNet);
        return found == renames_.end() ? oldNet : found->second;
    }

    void compareNets() {
        for (uint32_t i = 0; i < old_.Nets.size(); ++i) {
            const BriefNet& net = old_.Nets[i];
            const std::string_view name = old_.text(net.Name);
            const uint32_t j = new_.findNet(name);
            // Only a removal for now: pairRenamedNets may still turn it into a rename.
            if (j == NameIndex::kNone) {
                changes_.NetsRemoved.push_back(i);
                continue;
            }
            const auto before = old_.pinsOf(net);
            const auto after = new_.pinsOf(new_.Nets[j]);
            if (samePins(old_, before, new_, after)) continue;
            NetChange change = netChange(name, sortedTexts(old_, before), sortedTexts(new_, after));
            // Both lists are empty when the pins were merely listed in another order, and that is
            // not a change.
            if (!change.Joined.empty() || !change.Left.empty()) changes_.NetsChanged.push_back(std::move(change));
        }
        // The loop above visits only the nets of OLD, so those that exist in NEW alone need a pass
        // of their own.
        for (uint32_t j = 0; j < new_.Nets.size(); ++j) {
            if (old_.findNet(new_.text(new_.Nets[j].Name)) == NameIndex::kNone) changes_.NetsAdded.push_back(j);
        }
    }

    // A removed and an added net with the same pins are one renamed net.
    void pairRenamedNets() {
        if (changes_.NetsRemoved.empty() || changes_.NetsAdded.empty()) return;
        // Sorting both lists first makes the pairing independent of the order in the documents. If
        // N1 and N2 were removed and M1 and M2 added, all four with the same pins, N1 pairs with
        // M1 and N2 with M2.
        sortInKeyOrder(changes_.NetsRemoved, [this](uint32_t i) { return old_.text(old_.Nets[i].Name); });
        sortInKeyOrder(changes_.NetsAdded, [this](uint32_t j) { return new_.text(new_.Nets[j].Name); });

        // An added net with its sorted pins, kept so that they are not sorted again for each
        // removed net. Once paired it is taken, so one added net cannot explain two removed ones.
        struct Candidate {
            uint32_t position;
            std::vector<std::string_view> pins;
            bool paired = false;
        };
        std::vector<Candidate> added;
        // Maps the hash of a pin list to indexes in `added`, so that each removed net is compared
        // with the few nets of equal hash instead of with all of them.
        std::unordered_multimap<uint64_t, std::size_t> byPins;
        for (const uint32_t j : changes_.NetsAdded) {
            added.push_back({j, sortedTexts(new_, new_.pinsOf(new_.Nets[j]))});
            byPins.emplace(pinsHash(added.back().pins), added.size() - 1);
        }
        std::vector<uint32_t> removed;
        for (const uint32_t i : changes_.NetsRemoved) {
            const std::vector<std::string_view> pins = sortedTexts(old_, old_.pinsOf(old_.Nets[i]));
            const auto [first, last] = byPins.equal_range(pinsHash(pins));
            // Among several with the same pins, the first in key order (`added` is in key order).
            Candidate* match = nullptr;
            for (auto it = first; it != last; ++it) {
                Candidate& candidate = added[it->second];
                // Equal hashes do not prove equal pins, so the lists themselves decide.
                if (candidate.paired || candidate.pins != pins) continue;
                // The multimap promises no useful order among equal hashes, so the lowest address
                // is chosen; `added` is one contiguous array that no longer grows, so a lower
                // address means an earlier key.
                if (match == nullptr || &candidate < match) match = &candidate;
            }
            if (match == nullptr) {
                removed.push_back(i);
                continue;
            }
            match->paired = true;
            const std::string_view oldName = old_.text(old_.Nets[i].Name);
            const std::string_view newName = new_.text(new_.Nets[match->position].Name);
            changes_.NetsRenamed.push_back({oldName, newName});
            renames_.emplace(oldName, newName);
        }
        changes_.NetsRemoved = std::move(removed);
        std::vector<uint32_t> stillAdded;
        for (const Candidate& candidate : added) {
            if (!candidate.paired) stillAdded.push_back(candidate.position);
        }
        changes_.NetsAdded = std::move(stillAdded);
    }

    // The hash depends on the order of the pins, so both sides must pass sorted lists. Starting
    // from the size gives a net without pins the hash 0, so a removed and an added net that are
    // both empty meet and pair as a rename.
    static uint64_t pinsHash(const std::vector<std::string_view>& pins) {
        uint64_t hash = pins.size();
        for (const std::string_view pin : pins) hash = (hash ^ hashText(pin)) * 0x9E3779B97F4A7C15ull;
        return hash;
    }

    void compareComponents() {
        for (uint32_t i = 0; i < old_.Components.size(); ++i) {
            const BriefComponent& before = old_.Components[i];
            const uint32_t j = new_.findComponent(old_.text(before.Designator));
            if (j == NameIndex::kNone) {
                changes_.ComponentsRemoved.push_back(i);
                continue;
            }
            compareComponent(before, new_.Components[j]);
        }
        for (uint32_t j = 0; j < new_.Components.size(); ++j) {
            if (old_.findComponent(new_.text(new_.Components[j].Designator)) == NameIndex::kNone) {
                changes_.ComponentsAdded.push_back(j);
            }
        }
    }

    // A field that a record leaves out reads as an empty text, so gaining a description is a
    // change from "" to the new text, and missing on both sides is no change.
    std::optional<TextChange> textChange(TextRef before, TextRef after) const {
        const std::string_view a = old_.text(before), b = new_.text(after);
        if (a == b) return std::nullopt;
        return TextChange{a, b};
    }

    void compareComponent(const BriefComponent& before, const BriefComponent& after) {
        ComponentChange change;
        change.Designator = old_.text(before.Designator);
        change.Desc = textChange(before.Desc, after.Desc);
        change.ID = textChange(before.ID, after.ID);
        if (before.Depop != after.Depop) change.Depop = std::pair(before.Depop, after.Depop);
        change.IntID = textChange(before.IntID, after.IntID);
        comparePins(old_.pinsOf(before), new_.pinsOf(after), change);

        // A swap needs exactly two pins before and after, with the same keys and both changed.
        // Example: pin 1 goes from A to B and pin 2 from B to A; then first.New is B, the net of
        // the second pin, and second.New is A, the net of the first. The old names are translated
        // first because New holds names of NEW.
        if (change.PinsChanged.size() == 2 && change.PinsAdded.empty() && change.PinsRemoved.empty() &&
            before.PinCount == 2 && after.PinCount == 2) {
            const PinChange& first = change.PinsChanged[0];
            const PinChange& second = change.PinsChanged[1];
            const std::string_view firstWas = renamed(first.Old), secondWas = renamed(second.Old);
            if (firstWas != secondWas && first.New == secondWas && second.New == firstWas) {
                PinSwap swap{change.Designator, first, second};
                // PinsChanged is not in key order yet, and putInKeyOrder sorts the swaps but not
                // the two pins inside one.
                if (keyOrderLess(swap.Second.Key, swap.First.Key)) std::swap(swap.First, swap.Second);
                changes_.PinsSwapped.push_back(swap);
                // The swap now stands for both pin changes. The component is still listed as
                // changed below if one of its other fields differs.
                change.PinsChanged.clear();
            }
        }
        if (change.Desc || change.ID || change.Depop || change.IntID || !change.PinsChanged.empty() ||
            !change.PinsAdded.empty() || !change.PinsRemoved.empty()) {
            changes_.ComponentsChanged.push_back(std::move(change));
        }
    }

    void comparePins(std::span<const BriefPin> before, std::span<const BriefPin> after, ComponentChange& change) {
        // When both sides list the same keys in the same order, the pins can be compared pairwise
        // without copying or sorting.
        bool sameKeys = before.size() == after.size();
        for (std::size_t k = 0; sameKeys && k < before.size(); ++k) {
            sameKeys = old_.text(before[k].Key) == new_.text(after[k].Key);
        }
        if (sameKeys) {
            for (std::size_t k = 0; k < before.size(); ++k) comparePin(before[k], after[k], change);
            return;
        }
        // The sorts work on copies because the briefs are const. They use byte order, the same
        // order that compare() follows in the merge below.
        std::vector<BriefPin> a(before.begin(), before.end()), b(after.begin(), after.end());
        std::sort(a.begin(), a.end(), [this](BriefPin x, BriefPin y) { return old_.text(x.Key) < old_.text(y.Key); });
        std::sort(b.begin(), b.end(), [this](BriefPin x, BriefPin y) { return new_.text(x.Key) < new_.text(y.Key); });
        std::size_t x = 0, y = 0;
        while (x < a.size() || y < b.size()) {
            // An exhausted side counts as the larger one, so what remains of the other is
            // reported. Keys 1, 2, 3 against 1, 3, 4: 1 matches, 2 is removed, 3 matches, and 4 is
            // added once the old side has run out.
            const int order = x == a.size()   ? 1
                              : y == b.size() ? -1
                                              : old_.text(a[x].Key).compare(new_.text(b[y].Key));
            if (order < 0) {
                change.PinsRemoved.push_back({old_.text(a[x].Key), old_.text(a[x].Net)});
                ++x;
            } else if (order > 0) {
                change.PinsAdded.push_back({new_.text(b[y].Key), new_.text(b[y].Net)});
                ++y;
            } else {
                comparePin(a[x++], b[y++], change);
            }
        }
    }

    void comparePin(const BriefPin& before, const BriefPin& after, ComponentChange& change) {
        const std::string_view was = old_.text(before.Net), is = new_.text(after.Net);
        // The test uses the translated name, but the change records the net name as OLD has it.
        if (renamed(was) != is) change.PinsChanged.push_back({old_.text(before.Key), was, is});
    }

    // A swap moved one pin reference of its component out of each of the two nets and the other
    // in; those four entries are the swap's, not changes of their own.
    void dropSwappedNetChanges() {
        if (changes_.PinsSwapped.empty()) return;
        std::unordered_map<std::string_view, std::size_t> byName;
        for (std::size_t n = 0; n < changes_.NetsChanged.size(); ++n) byName.emplace(changes_.NetsChanged[n].Name, n);
        for (const PinSwap& swap : changes_.PinsSwapped) {
            // Looked up by New because NetsChanged holds nets found under one name in both briefs:
            // the second pin now sits on the net that the first pin left.
            const auto firstNet = byName.find(swap.Second.New);   // where the first pin was
            const auto secondNet = byName.find(swap.First.New);  // where the second pin was
            // A net without an entry in NetsChanged has no pin lists to clean, so the swap is left
            // as it is.
            if (firstNet == byName.end() || secondNet == byName.end()) continue;
            NetChange& a = changes_.NetsChanged[firstNet->second];
            NetChange& b = changes_.NetsChanged[secondNet->second];
            dropSwap(swap.Designator, a, b);
        }
        // Entries are erased only after the loop, since byName holds indexes that an earlier erase
        // would shift.
        std::erase_if(changes_.NetsChanged, [](const NetChange& c) { return c.Joined.empty() && c.Left.empty(); });
    }

    // Finds x that left `a` and joined `b`, y that joined `a` and left `b`, both pins of the
    // designator, and drops them.
    static void dropSwap(std::string_view designator, NetChange& a, NetChange& b) {
        // The dash after the designator matters: for R1 it accepts R1-2 but not R10-2.
        auto ofPart = [designator](std::string_view pin) {
            return pin.size() > designator.size() && pin.substr(0, designator.size()) == designator &&
                   pin[designator.size()] == '-';
        };
        auto find = [](std::vector<std::string_view>& list, std::string_view pin) {
            return std::find(list.begin(), list.end(), pin);
        };
        // If R1 swapped pins between nets a and b, R1-1 is in a.Left and b.Joined, and R1-2 in
        // a.Joined and b.Left. All four must be found before anything is erased, so a partial
        // match leaves the lists untouched.
        for (auto x = a.Left.begin(); x != a.Left.end(); ++x) {
            if (!ofPart(*x)) continue;
            const auto xJoined = find(b.Joined, *x);
            if (xJoined == b.Joined.end()) continue;
            for (auto y = a.Joined.begin(); y != a.Joined.end(); ++y) {
                if (!ofPart(*y) || *y == *x) continue;
                const auto yLeft = find(b.Left, *y);
                if (yLeft == b.Left.end()) continue;
                // Each iterator belongs to a different vector, so no erase invalidates another,
                // and the return ends the loops before x or y is used again. One occurrence goes
                // from each list; further repeats stay reported.
                b.Joined.erase(xJoined);
                b.Left.erase(yLeft);
                a.Joined.erase(y);
                a.Left.erase(x);
                return;
            }
        }
    }

    // Runs last, as the earlier passes append in document order or byte order. Positions are
    // sorted by the name they stand for, looked up in the brief they index.
    void putInKeyOrder() {
        auto oldComponent = [this](uint32_t i) { return old_.text(old_.Components[i].Designator); };
        auto newComponent = [this](uint32_t j) { return new_.text(new_.Components[j].Designator); };
        sortInKeyOrder(changes_.ComponentsAdded, newComponent);
        sortInKeyOrder(changes_.ComponentsRemoved, oldComponent);
        sortInKeyOrder(changes_.ComponentsChanged, [](const ComponentChange& c) { return c.Designator; });
        for (ComponentChange& c : changes_.ComponentsChanged) {
            sortInKeyOrder(c.PinsChanged, [](const PinChange& p) { return p.Key; });
            sortInKeyOrder(c.PinsAdded, [](const PinEntry& p) { return p.Key; });
            sortInKeyOrder(c.PinsRemoved, [](const PinEntry& p) { return p.Key; });
        }
        sortInKeyOrder(changes_.PinsSwapped, [](const PinSwap& s) { return s.Designator; });
        sortInKeyOrder(changes_.NetsAdded, [this](uint32_t j) { return new_.text(new_.Nets[j].Name); });
        sortInKeyOrder(changes_.NetsRemoved, [this](uint32_t i) { return old_.text(old_.Nets[i].Name); });
        sortInKeyOrder(changes_.NetsRenamed, [](const NetRename& r) { return r.Old; });
        sortInKeyOrder(changes_.NetsChanged, [](const NetChange& c) { return c.Name; });
        for (NetChange& c : changes_.NetsChanged) {
            sortInKeyOrder(c.Joined);
            sortInKeyOrder(c.Left);
        }
    }

    const Brief& old_;
    const Brief& new_;
    BriefChanges changes_;
    // Name in OLD to name in NEW, filled by pairRenamedNets and read by renamed().
    std::unordered_map<std::string_view, std::string_view> renames_;
};

}  // namespace

// The temporary Comparison may go, since the returned views and brief pointers refer to the
// caller's briefs and not to it.
BriefChanges compareBriefs(const Brief& oldBrief, const Brief& newBrief) {
    return Comparison(oldBrief, newBrief).run();
}

}  // namespace wirebrief
