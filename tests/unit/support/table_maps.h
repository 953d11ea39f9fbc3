#pragma once
// The run's tables as ordered maps of texts, and tables made from such maps: what the tests write
// as literals and compare.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/parallel.h"
#include "schematic/document_order.h"
#include "schematic/schematic.h"
#include "schematic/tables.h"

namespace wirebrief::testing {

struct PartText {
    std::optional<std::string> Description;
    std::optional<std::string> PartNumber;
    std::optional<bool> Depop;
    std::optional<std::string> InternalID;
    bool operator==(const PartText&) const = default;
};

PartText partText(std::optional<std::string> description = std::nullopt, std::optional<std::string> partNumber = std::nullopt,
                  std::optional<bool> depop = std::nullopt, std::optional<std::string> internalId = std::nullopt);

using PartMap = std::map<std::string, PartText>;
using NetMap = std::map<std::string, std::vector<std::string>>;                 // net -> PinRef texts
using PinNameMap = std::map<std::string, std::map<std::string, std::string>>;  // designator -> number -> name

PartMap toMap(const PartTable& parts);
NetMap toMap(const NetTable& nets);
PinNameMap toMap(const PinNameTable& pinNames);

// Tables holding copies of the texts, in the order given. A PinRef text is split at its last "-"
// (a pin number never holds one).
PartTable makeParts(const std::vector<std::pair<std::string, PartText>>& parts);
NetTable makeNets(const std::vector<std::pair<std::string, std::vector<std::string>>>& nets);
PinNameTable makePinNames(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& names);

// A merged Schematic as maps: designator -> fields and pins.
struct ComponentText {
    std::string desc, id, intId;
    bool depop = false;
    std::map<std::string, std::string> pins;
    bool operator==(const ComponentText&) const = default;
};
std::map<std::string, ComponentText> toMap(const Schematic& schematic);

// The Schematic of a variant, as a run builds it, with the document order it views into.
struct Merged {
    DocumentOrder Order;
    Schematic Result;
};
Merged mergeTables(const PartTable& parts, const PinNameTable& pinNames, const NetTable& nets, Variant variant,
                   const Loop& loop = Loop::onThisThread());

}  // namespace wirebrief::testing
