#pragma once
// The record the document is written from, in document order: the merge (schematic/merge.h)
// builds it and the writer (schematic/yaml_document.h) only lays it out. Its texts are views into
// the tables it was built from, and its net order into the run's document order: both must
// outlive it and stay unchanged while it is used.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/block_vector.h"
#include "base/text_pair.h"
#include "schematic/tables.h"

namespace wirebrief {

// Which parts a document lists.
enum class Variant {
    Show,  // every part; depopulated ones marked "depop: true"
    Hide,  // depopulated parts left out
};

// "show" or "hide": the word of the variant in file names and messages.
std::string_view variantName(Variant variant);

// A pin of a component: the key it is listed under, and its net.
struct ComponentPin : TextAndNumber {
    using TextAndNumber::TextAndNumber;
    std::string_view key() const { return text(); }
    uint32_t net() const { return number(); }  // a net of the Schematic's Nets
};

struct Component {
    std::string_view Designator;
    std::string_view Desc;   // "desc", written when not empty
    std::string_view ID;     // "id", written when not empty
    bool Depop = false;      // "depop", written when true
    std::string_view IntID;  // "internal_id", written when not empty
    uint32_t FirstPin = 0;   // "pins": Pins[FirstPin, FirstPin + PinCount) of the Schematic
    uint32_t PinCount = 0;
};

struct Schematic {
    // "components": in key order of their designators.
    BlockVector<Component> Components;
    // The pins of every component: a component's are Pins[FirstPin, FirstPin + PinCount), in key
    // order of their keys. Pins is sized by the pin assignment's uses, of which a component keeps
    // one pin per key and a hidden part none: the slots outside every component's range hold no
    // pin and are left unwritten. Read it through pinsOf().
    BlockVector<ComponentPin> Pins;
    // "nets": the run's NetTable itself, listed in NetOrder: its nets in key order of their names.
    const NetTable* Nets = nullptr;
    std::span<const uint32_t> NetOrder;
    // Pin numbers derived from the nets' texts ("A-3" of "J1-A-3" owned by J1), which Pins' keys
    // may view into.
    std::unique_ptr<Arena> DerivedTexts;

    std::span<const ComponentPin> pinsOf(const Component& component) const {
        return std::span<const ComponentPin>(Pins).subspan(component.FirstPin, component.PinCount);
    }
};

}  // namespace wirebrief
