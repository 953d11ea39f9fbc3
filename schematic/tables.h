#pragma once
// The tables that the readers fill and the merge reads, as flat arrays with integer ids.
//
// A table owns its arrays (base/block_vector.h) and an arena (base/arena.h) for the texts it
// derives; every other text is a view into the input that the table was read from, which must
// outlive the table.
// Designators and net names are interned once (base/text_index.h): a part, a net, a component of
// the pin-name table is its id, in order of first appearance. A later record of the same name
// replaces the earlier one whole, as the readers' rules say.
//
// A table moves (its arrays and arena stay where they are), but is never assigned or copied.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/arena.h"
#include "base/block_vector.h"
#include "base/text_index.h"
#include "base/text_pair.h"
#include "schematic/named_lists.h"

namespace wirebrief {

// The attributes a source supplied for one part. A field is set only when the source had that
// attribute or column for the part; an empty text is still a value.
struct PartAttributes {
    std::optional<std::string_view> Description;  // "description"
    std::optional<std::string_view> PartNumber;   // "part_number"
    std::optional<bool> Depop;                    // "depop"
    std::optional<std::string_view> InternalID;   // "internal_id"

    bool operator==(const PartAttributes&) const = default;
};

// Reference designator -> attributes.
class PartTable {
public:
    PartTable() = default;
    PartTable(PartTable&&) = default;
    PartTable& operator=(PartTable&&) = delete;

    void reserve(std::size_t parts);

    // Sets the attributes of a part, replacing whatever an earlier call stored for it.
    void set(std::string_view designator, const PartAttributes& attributes);
    // Asks for the slot of a designator that set() takes next (TextIndex::prefetch).
    void prefetch(std::string_view designator) const { designators_.prefetch(designator); }

    std::size_t size() const { return attributes_.size(); }
    std::string_view designator(uint32_t part) const { return designators_.text(part); }
    const PartAttributes& attributes(uint32_t part) const { return attributes_[part]; }
    // The part of that designator, or TextIndex::kNone.
    uint32_t find(std::string_view designator) const { return designators_.find(designator); }
    // Every part's designator, by id.
    std::span<const std::string_view> designators() const { return designators_.texts(); }

    // For texts the reader derives (formatted cells): they live as long as the table.
    Arena& arena() { return *arena_; }

private:
    std::unique_ptr<Arena> arena_ = std::make_unique<Arena>();
    TextIndex designators_;
    BlockVector<PartAttributes> attributes_;
};

// A pin that a net lists: the reference designator and the pin number. Its text is the two
// joined by one "-" ("U1-5"); a designator may itself hold "-" (J1-A and 3 give "J1-A-3").
class PinRef {
public:
    PinRef() = default;
    explicit PinRef(TextPair texts) : texts_(texts) {}
    std::string_view designator() const { return texts_.first(); }
    std::string_view pin() const { return texts_.second(); }

private:
    TextPair texts_;
};

// Net name -> its pins, in netlist order, repeats included.
class NetTable {
public:
    NetTable() = default;
    NetTable(NetTable&&) = default;
    NetTable& operator=(NetTable&&) = delete;

    void reserve(std::size_t nets, std::size_t pins) { lists_.reserve(nets, pins); }

    // Starts the list of a net; the pins added until the next start form it, replacing any list
    // an earlier start of the same name made.
    void startNet(std::string_view name) { lists_.start(name); }
    // Asks for the slot of a name that startNet() takes soon (TextIndex::prefetch).
    void prefetch(std::string_view name) const { lists_.prefetch(name); }
    void addPin(std::string_view designator, std::string_view pin) {
        lists_.add(PinRef(TextPair::hold(*arena_, designator, pin)));
    }

    std::size_t size() const { return lists_.size(); }
    std::string_view name(uint32_t net) const { return lists_.name(net); }
    std::span<const PinRef> pins(uint32_t net) const { return lists_.list(net); }
    // The net of that name, or TextIndex::kNone.
    uint32_t find(std::string_view name) const { return lists_.find(name); }
    // Every net's name, by id.
    std::span<const std::string_view> names() const { return lists_.names(); }

    // Every pin the table holds, its nets' lists one after another (with the lists of nets that
    // a later list of the same name replaced); pins(net) is a range of it.
    std::span<const PinRef> allPins() const { return lists_.allItems(); }
    uint32_t firstPinOf(uint32_t net) const { return lists_.firstItemOf(net); }

    // For texts a reader derives: they live as long as the table.
    Arena& arena() { return *arena_; }

private:
    std::unique_ptr<Arena> arena_ = std::make_unique<Arena>();
    NamedLists<PinRef> lists_;
};

// Reference designator -> (pin number -> pin name).
class PinNameTable {
public:
    class PinName {
    public:
        PinName() = default;
        explicit PinName(TextPair texts) : texts_(texts) {}
        std::string_view number() const { return texts_.first(); }
        std::string_view name() const { return texts_.second(); }

    private:
        TextPair texts_;
    };

    PinNameTable() = default;
    PinNameTable(PinNameTable&&) = default;
    PinNameTable& operator=(PinNameTable&&) = delete;

    void reserve(std::size_t components, std::size_t pins) { lists_.reserve(components, pins); }

    // Starts the pins of a component, replacing what an earlier start of the same designator
    // stored; a later pin of the same number replaces the earlier name. endComponent() closes it.
    void startComponent(std::string_view designator) { lists_.start(designator); }
    void addPin(std::string_view number, std::string_view name) {
        lists_.add(PinName(TextPair::hold(*arena_, number, name)));
    }
    void endComponent();

    std::size_t size() const { return lists_.size(); }
    bool empty() const { return lists_.size() == 0; }
    std::string_view designator(uint32_t component) const { return lists_.name(component); }
    // The component's pins, one per number, in byte order of the numbers.
    std::span<const PinName> pins(uint32_t component) const { return lists_.list(component); }
    // The component of that designator, or TextIndex::kNone.
    uint32_t find(std::string_view designator) const { return lists_.find(designator); }

    // The name of a pin in a component's list, if it has one.
    static std::optional<std::string_view> nameOf(std::span<const PinName> pins, std::string_view number);

    // For texts a reader derives: they live as long as the table.
    Arena& arena() { return *arena_; }

private:
    std::unique_ptr<Arena> arena_ = std::make_unique<Arena>();
    NamedLists<PinName> lists_;
};

}  // namespace wirebrief
