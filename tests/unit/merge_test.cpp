#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "schematic/key_order.h"
#include "schematic/merge.h"
#include "schematic/pin_order.h"
#include "unit/support/table_maps.h"

namespace wirebrief {
namespace {

using testing::makeNets;
using testing::makeParts;
using testing::makePinNames;
using testing::partText;
using PinMapView = std::map<std::string, std::string>;
using Flat = testing::ComponentText;

testing::Merged merge(const PartTable& parts, const PinNameTable& names, const NetTable& nets, Variant variant) {
    return testing::mergeTables(parts, names, nets, variant);
}

std::map<std::string, Flat> flatten(const testing::Merged& merged) { return testing::toMap(merged.Result); }

testing::PartText part(std::string desc = "", std::string id = "", std::optional<bool> depop = {},
                       std::optional<std::string> intId = {}) {
    return partText(std::move(desc), std::move(id), depop, std::move(intId));
}

TEST(Merge, ExampleBoardInBothVariants) {
    const PartTable parts = makeParts({{"C10", part("CAP 100nF 50V X7R", "100234")},
                                       {"R1", part("RES 10K 1%", "RC-10K")},
                                       {"U2", part("MCU: 32-bit, 64 KB flash", "MCU-64K", true, "7001")}});
    const PinNameTable names = makePinNames({{"U2", {{"4", "GND"}, {"9", "GND"}, {"8", "VCC"}}}});
    const NetTable nets = makeNets({{"GND", {"C10-2", "U2-4", "U2-9"}}, {"VCC", {"C10-1", "R1-1", "U2-8"}}});

    const testing::Merged show = merge(parts, names, nets, Variant::Show);
    EXPECT_EQ(show.Result.Nets, &nets);
    std::map<std::string, Flat> expected{
        {"C10", {"CAP 100nF 50V X7R", "100234", "", false, {{"1", "VCC"}, {"2", "GND"}}}},
        {"R1", {"RES 10K 1%", "RC-10K", "", false, {{"1", "VCC"}}}},
        {"U2", {"MCU: 32-bit, 64 KB flash", "MCU-64K", "7001", true, {{"GND", "GND"}, {"VCC", "VCC"}}}},
    };
    EXPECT_EQ(flatten(show), expected);

    expected.erase("U2");
    EXPECT_EQ(flatten(merge(parts, names, nets, Variant::Hide)), expected);
}

TEST(Merge, TheRecordIsInDocumentOrder) {
    const PartTable parts = makeParts({{"R1", {}}, {"C10", {}}, {"U1", {}}, {"C2", {}}});
    const NetTable nets = makeNets({{"N$10", {"U1-10", "U1-2", "U1-GND", "U1-A1"}}, {"N$2", {"C2-1"}}, {"GND", {"U1-1"}}});
    const testing::Merged merged = merge(parts, PinNameTable(), nets, Variant::Show);
    const Schematic& s = merged.Result;
    std::vector<std::string_view> designators, pins, netNames;
    for (const Component& c : s.Components) designators.push_back(c.Designator);
    for (const ComponentPin& pin : s.pinsOf(s.Components.back())) pins.push_back(pin.key());
    for (uint32_t net : s.NetOrder) netNames.push_back(nets.name(net));
    EXPECT_EQ(designators, (std::vector<std::string_view>{"C2", "C10", "R1", "U1"}));
    EXPECT_EQ(pins, (std::vector<std::string_view>{"1", "2", "10", "A1", "GND"}));
    EXPECT_EQ(netNames, (std::vector<std::string_view>{"GND", "N$2", "N$10"}));
}

TEST(Merge, PinKeys) {
    const PartTable parts = makeParts({{"U1", {}}, {"R1", {}}, {"Q1", {}}});
    const PinNameTable names = makePinNames(
        {{"U1", {{"1", "N/A"}, {"2", ""}, {"3", "3"}, {"4", "GND"}, {"9", "GND"}, {"5", "7"}}}, {"Q1", {{"1", "B"}}}});
    const NetTable nets = makeNets({{"GND", {"U1-4"}}, {"AGND", {"U1-9"}}, {"N1", {"U1-1", "U1-2", "U1-3", "R1-1", "Q1-2"}},
                                    {"N7", {"U1-7"}}, {"N5", {"U1-5"}}});
    auto flat = flatten(merge(parts, names, nets, Variant::Show));
    // Pins 4 and 9 share GND: the higher pin number keeps its net. Pin 5 is named "7", which is
    // pin 7's number: 7 comes after 5, so N7 wins.
    EXPECT_EQ(flat.at("U1").pins, (PinMapView{{"1", "N1"}, {"2", "N1"}, {"3", "N1"}, {"GND", "AGND"}, {"7", "N7"}}));
    EXPECT_EQ(flat.at("R1").pins, (PinMapView{{"1", "N1"}}));
    EXPECT_EQ(flat.at("Q1").pins, (PinMapView{{"2", "N1"}}));
}

TEST(PinNameTable, NameOfFindsNumbersInByteOrder) {
    // Prefixes of one another, letter case, and bytes above 0x7F, which order as unsigned.
    const std::vector<std::string> numbers = {"1", "10", "1A", "2", "A", "a", "\x7F", "\xC3\xA9", "\xFF"};
    std::vector<std::pair<std::string, std::string>> named;
    for (const std::string& number : numbers) named.push_back({number, "name " + number});
    const PinNameTable table = makePinNames({{"U1", named}});
    const auto pins = table.pins(table.find("U1"));
    for (const std::string& number : numbers) EXPECT_EQ(PinNameTable::nameOf(pins, number), "name " + number) << number;
    for (const char* missing : {"", "0", "11", "1B", "\xC3", "\xC3\xA9\x80", "\xFF\xFF"}) {
        EXPECT_EQ(PinNameTable::nameOf(pins, missing), std::nullopt) << missing;
    }
}

TEST(Merge, OnePinInSeveralNetsKeepsTheLastNetInKeyOrder) {
    const PartTable parts = makeParts({{"U1", {}}});
    const NetTable nets = makeNets({{"N10", {"U1-1"}}, {"N2", {"U1-1"}}, {"A", {"U1-1", "U1-1"}}});
    EXPECT_EQ(flatten(merge(parts, PinNameTable(), nets, Variant::Show)).at("U1").pins, (PinMapView{{"1", "N10"}}));
}

// A part without pin names takes its pins from its uses when every number is decimal; named
// after themselves, the same pins go through the entries. Both must list the same pins and
// nets, repeated pins in several nets and numbers with leading zeros among them.
TEST(Merge, UnnamedPinsAsTheEntriesPath) {
    // Pins 1 to 23, each in several nets, with one more pin of another shape: none (numbers
    // alone), "07" (packed keys, as are ball grids), "A1" and "AB22" beside "A01", or one that is
    // neither ("1-2": the entries' path itself).
    const std::vector<std::vector<std::string>> extras = {{}, {"07"}, {"A1", "AB22", "A01", "A1"}, {"1-2"}};
    for (const std::vector<std::string>& extra : extras) {
        std::vector<std::pair<std::string, std::vector<std::string>>> netList;
        std::vector<std::pair<std::string, std::string>> named;
        for (int net = 0; net < 30; ++net) {
            std::vector<std::string> pins;
            for (int k = 0; k < 4; ++k) pins.push_back("U1-" + std::to_string((net * 7 + k * 11) % 23 + 1));
            netList.push_back({"N" + std::to_string((net * 13) % 31), pins});
        }
        for (std::size_t k = 0; k < extra.size(); ++k) netList.push_back({"Z" + std::to_string(k), {"U1-" + extra[k]}});
        for (const auto& [net, pins] : netList) {
            for (const std::string& pin : pins) named.push_back({pin.substr(3), pin.substr(3)});
        }
        const PartTable parts = makeParts({{"U1", {}}});
        const NetTable nets = makeNets(netList);
        const auto unnamed = flatten(merge(parts, PinNameTable(), nets, Variant::Show)).at("U1").pins;
        EXPECT_EQ(unnamed.size(), 23u + std::set<std::string>(extra.begin(), extra.end()).size());
        EXPECT_EQ(unnamed, flatten(merge(parts, makePinNames({{"U1", named}}), nets, Variant::Show)).at("U1").pins);
    }
}

TEST(Merge, DesignatorsWithDashesTakeTheirOwnPins) {
    const PartTable parts = makeParts({{"J1", {}}, {"J1-A", {}}, {"U1", {}}, {"U10", {}}});
    const NetTable nets = makeNets({{"N", {"J1-A-3", "J1-2", "U10-5", "U1-5", "J1-B-1"}}});
    auto flat = flatten(merge(parts, PinNameTable(), nets, Variant::Show));
    EXPECT_EQ(flat.at("J1-A").pins, (PinMapView{{"3", "N"}}));
    EXPECT_EQ(flat.at("J1").pins, (PinMapView{{"2", "N"}, {"B-1", "N"}}));
    EXPECT_EQ(flat.at("U1").pins, (PinMapView{{"5", "N"}}));
    EXPECT_EQ(flat.at("U10").pins, (PinMapView{{"5", "N"}}));
}

TEST(Merge, EveryShapeOfPinKeysSortsAsTheGeneralPath) {
    // One part's pins named in one family of shapes: numbers alone, simple keys ("GND", "A12", numbers),
    // or other ASCII too ("VCCO_33", "V+", "A-3", "07"); repeated names (the highest pin number
    // keeps its net). The same pins with one name outside ASCII go the general way; both must
    // list the shared keys alike, in key order.
    const std::vector<std::vector<std::string>> families = {
        {"3", "12", "0", "N/A", "999999999999999999", "12", "5", ""},
        {"GND", "7", "A12", "a12", "VCC", "N/A", "", "B2", "A1"},
        {"GND", "VCCO_33", "V+", "A-3", "07", "7", "A12", "a12", "VCCO_4", "IO_L1P", "N/A", ""},
    };
    for (const std::vector<std::string>& shapes : families) {
        std::vector<std::pair<std::string, std::string>> named;
        std::vector<std::pair<std::string, std::vector<std::string>>> netList;
        for (int pin = 1; pin <= 60; ++pin) {
            named.push_back({std::to_string(pin), shapes[static_cast<std::size_t>(pin * 7) % shapes.size()]});
            netList.push_back({"N" + std::to_string((pin * 13) % 61), {"U1-" + std::to_string(pin)}});
        }
        netList.push_back({"X", {"U1-61"}});  // unnamed here: listed as "61"
        auto pinsWith = [&](const std::vector<std::pair<std::string, std::string>>& names) {
            const PartTable parts = makeParts({{"U1", {}}});
            const PinNameTable pinNames = makePinNames({{"U1", names}});
            const NetTable nets = makeNets(netList);
            const testing::Merged merged = merge(parts, pinNames, nets, Variant::Show);
            const Schematic& s = merged.Result;
            std::vector<std::pair<std::string, std::string>> pins;
            for (const ComponentPin& pin : s.pinsOf(s.Components.front())) {
                pins.push_back({std::string(pin.key()), std::string(nets.name(pin.net()))});
            }
            return pins;
        };
        auto fast = pinsWith(named);
        auto withOther = named;
        withOther.push_back({"61", "\xC3\xA9"});  // pin 61 named with a letter outside ASCII
        auto general = pinsWith(withOther);
        std::erase_if(general, [](const auto& pin) { return pin.first == "\xC3\xA9"; });
        std::erase_if(fast, [](const auto& pin) { return pin.first == "61"; });
        EXPECT_EQ(general, fast) << shapes[1];

        // Keys in key order, one per name; a name of several pins takes the net of its highest pin.
        std::vector<std::string_view> keys;
        for (const auto& [key, net] : fast) keys.push_back(key);
        std::vector<std::string_view> sorted = keys;
        sortInKeyOrder(sorted);
        EXPECT_EQ(keys, sorted);
        EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size());
        std::map<std::string, std::pair<int, std::string>> highest;  // key -> (pin, net)
        for (const auto& [number, name] : named) {
            const std::string key = name.empty() || name == "N/A" ? number : name;
            const int pin = std::stoi(number);
            if (!highest.count(key) || highest[key].first < pin) highest[key] = {pin, "N" + std::to_string((pin * 13) % 61)};
        }
        EXPECT_EQ(fast.size(), highest.size());
        for (const auto& [key, net] : fast) EXPECT_EQ(net, highest.at(key).second) << key;
    }
}

TEST(Merge, AttributesAndEmptyTables) {
    const PartTable parts = makeParts({{"A", part("", "", false)}, {"B", {}}, {"C", part("d", "", std::nullopt, "")}});
    const NetTable nets;
    auto flat = flatten(merge(parts, PinNameTable(), nets, Variant::Hide));
    EXPECT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat.at("A"), Flat{});
    EXPECT_EQ(flat.at("C").desc, "d");
    EXPECT_TRUE(merge(PartTable(), PinNameTable(), nets, Variant::Show).Result.Components.empty());
}

TEST(PinOrder, IntegersByValueOthersBytewise) {
    auto less = [](std::string_view a, std::string_view b) {
        return comparePinNumbers(PinNumberKey(a), PinNumberKey(b)) < 0;
    };
    std::vector<std::string_view> ints{"10", "2", "1", "-3", "+4", "007"};
    std::sort(ints.begin(), ints.end(), less);
    EXPECT_EQ(ints, (std::vector<std::string_view>{"-3", "1", "2", "+4", "007", "10"}));
    EXPECT_EQ(comparePinNumbers(PinNumberKey("7"), PinNumberKey("007")), 0);

    std::vector<std::string_view> texts{"B2", "A10", "A1", "A", "\xC3\xA9", "a"};
    std::sort(texts.begin(), texts.end(), less);
    EXPECT_EQ(texts, (std::vector<std::string_view>{"A", "A1", "A10", "B2", "a", "\xC3\xA9"}));

    int64_t v;
    EXPECT_TRUE(readPinInteger("-9223372036854775808", v));
    EXPECT_EQ(v, INT64_MIN);
    EXPECT_TRUE(readPinInteger("9223372036854775807", v));
    for (const char* no : {"9223372036854775808", "", "+", "1 ", " 1", "1_0", "0x1", "--1", "1A"}) {
        EXPECT_FALSE(readPinInteger(no, v)) << no;
    }
}

TEST(PinAssignment, LongestDesignatorAndBoundedWork) {
    const PartTable parts = makeParts({{"A", {}}, {"A-B", {}}, {"A-B-C", {}}, {"X", {}}});
    // A very long designator of dashes costs no more than one pass over the longest designator.
    std::string hostile(1 << 20, '-');
    hostile[0] = 'X';
    const NetTable nets = makeNets({{"N", {"A-B-C-D-1", "A-1", "AB-1", "-A-1", hostile + "-2"}}});
    const PinAssignment assignment(parts, nets, netsInDocumentOrder(nets));
    auto pinsOf = [&](std::string_view designator) {
        std::vector<std::string_view> pins;
        for (const auto& use : assignment.pinsOf(parts.find(designator))) pins.push_back(use.pin());
        return pins;
    };
    EXPECT_EQ(pinsOf("A-B-C"), (std::vector<std::string_view>{"D-1"}));
    EXPECT_EQ(pinsOf("A"), (std::vector<std::string_view>{"1"}));
    EXPECT_TRUE(pinsOf("A-B").empty());
    ASSERT_EQ(pinsOf("X").size(), 1u);
    EXPECT_EQ(pinsOf("X")[0].size(), hostile.size());
}

TEST(PinAssignment, ManyNetsGiveEachPartItsPinsInNetKeyOrder) {
    // Enough nets and pins that the work is cut into ranges on every thread; each part's uses
    // must come out as one walk over the nets in key order would give them.
    std::vector<std::string> designators = {"J1", "J1-A", "R1"};
    for (int i = 1; i <= 40; ++i) designators.push_back("U" + std::to_string(i));
    std::vector<std::pair<std::string, testing::PartText>> partList;
    for (const std::string& d : designators) partList.push_back({d, {}});
    const PartTable parts = makeParts(partList);

    std::vector<std::pair<std::string, std::vector<std::string>>> netList;
    uint32_t state = 12345;
    auto next = [&](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    const std::vector<std::string> others = {"J1-A-B", "K9", "J1-A"};
    for (int n = 0; n < 3000; ++n) {
        std::vector<std::string> pins;
        for (uint32_t k = 0, count = next(12); k < count; ++k) {
            const std::string& d = next(10) == 0 ? others[next(3)] : designators[next(designators.size())];
            pins.push_back(d + "-" + std::to_string(next(300)));
        }
        netList.push_back({"N" + std::to_string(next(5000)), pins});  // names repeat: later lists win
    }
    const NetTable nets = makeNets(netList);
    const std::vector<uint32_t> netOrder = netsInDocumentOrder(nets);
    const PinAssignment assignment(parts, nets, netOrder, Loop::onEveryThread());

    // The reference: the longest part designator that the text begins with, before a "-".
    std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> expected;
    const std::vector<uint32_t> order = keyOrderPermutation(nets.names());
    for (uint32_t rank = 0; rank < order.size(); ++rank) {
        for (const PinRef& pin : nets.pins(order[rank])) {
            const std::string text = std::string(pin.designator()) + "-" + std::string(pin.pin());
            std::string owner;
            for (const std::string& d : designators) {
                if (text.starts_with(d + "-") && d.size() > owner.size()) owner = d;
            }
            if (!owner.empty()) expected[owner].push_back({text.substr(owner.size() + 1), rank});
        }
    }
    EXPECT_EQ(netOrder, order);
    for (const std::string& d : designators) {
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const auto& use : assignment.pinsOf(parts.find(d))) got.push_back({std::string(use.pin()), use.netRank()});
        EXPECT_EQ(got, expected[d]) << d;
    }
    EXPECT_FALSE(expected["J1-A"].empty());
}

}  // namespace
}  // namespace wirebrief
