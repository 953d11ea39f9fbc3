#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "schematic/merge.h"
#include "schematic/pin_order.h"
#include "schematic/pin_owner.h"

namespace wirebrief {
namespace {

using PinMapView = std::map<std::string, std::string>;

// The merge result as ordered maps, for comparisons.
struct Flat {
    std::string desc, id, intId;
    bool depop = false;
    PinMapView pins;
    bool operator==(const Flat&) const = default;
};

std::map<std::string, Flat> flatten(const Schematic& s) {
    std::map<std::string, Flat> out;
    for (const auto& [ref, c] : s.Components) {
        Flat f{std::string(c.Desc), std::string(c.ID), std::string(c.IntID), c.Depop, {}};
        for (const auto& [key, net] : c.Pins) {
            EXPECT_TRUE(f.pins.emplace(key, net).second) << "duplicate pin key " << key;
        }
        EXPECT_TRUE(out.emplace(ref, f).second) << "duplicate component " << ref;
    }
    return out;
}

PartAttributes part(std::string desc = "", std::string id = "", std::optional<bool> depop = {},
                    std::optional<std::string> intId = {}) {
    PartAttributes a;
    a.description = std::move(desc);
    a.part_number = std::move(id);
    a.depop = depop;
    a.internal_id = std::move(intId);
    return a;
}

TEST(Merge, ExampleBoardInBothVariants) {
    PartTable parts{{"C10", part("CAP 100nF 50V X7R", "100234")},
                    {"R1", part("RES 10K 1%", "RC-10K")},
                    {"U2", part("MCU: 32-bit, 64 KB flash", "MCU-64K", true, "7001")}};
    PinNameTable names{{"U2", {{"4", "GND"}, {"9", "GND"}, {"8", "VCC"}}}};
    NetTable nets{{"GND", {"C10-2", "U2-4", "U2-9"}}, {"VCC", {"C10-1", "R1-1", "U2-8"}}};

    Schematic show = mergeSchematic(parts, names, nets, "show");
    EXPECT_EQ(show.Nets, &nets);
    std::map<std::string, Flat> expected{
        {"C10", {"CAP 100nF 50V X7R", "100234", "", false, {{"1", "VCC"}, {"2", "GND"}}}},
        {"R1", {"RES 10K 1%", "RC-10K", "", false, {{"1", "VCC"}}}},
        {"U2", {"MCU: 32-bit, 64 KB flash", "MCU-64K", "7001", true, {{"GND", "GND"}, {"VCC", "VCC"}}}},
    };
    EXPECT_EQ(flatten(show), expected);

    expected.erase("U2");
    EXPECT_EQ(flatten(mergeSchematic(parts, names, nets, "hide")), expected);
    // Any other variant neither leaves out nor marks.
    auto other = flatten(mergeSchematic(parts, names, nets, "Show"));
    EXPECT_FALSE(other.at("U2").depop);
}

TEST(Merge, PinKeys) {
    PartTable parts{{"U1", {}}, {"R1", {}}, {"Q1", {}}};
    PinNameTable names{{"U1", {{"1", "N/A"}, {"2", ""}, {"3", "3"}, {"4", "GND"}, {"9", "GND"}, {"5", "7"}}},
                       {"Q1", {{"1", "B"}}}};
    NetTable nets{{"GND", {"U1-4"}}, {"AGND", {"U1-9"}}, {"N1", {"U1-1", "U1-2", "U1-3", "R1-1", "Q1-2"}},
                  {"N7", {"U1-7"}}, {"N5", {"U1-5"}}};
    auto flat = flatten(mergeSchematic(parts, names, nets, "show"));
    // Pins 4 and 9 share GND: the higher pin number keeps its net. Pin 5 is named "7", which is
    // pin 7's number: 7 comes after 5, so N7 wins.
    EXPECT_EQ(flat.at("U1").pins, (PinMapView{{"1", "N1"}, {"2", "N1"}, {"3", "N1"}, {"GND", "AGND"}, {"7", "N7"}}));
    EXPECT_EQ(flat.at("R1").pins, (PinMapView{{"1", "N1"}}));
    EXPECT_EQ(flat.at("Q1").pins, (PinMapView{{"2", "N1"}}));
}

TEST(Merge, OnePinInSeveralNetsKeepsTheLastNetInKeyOrder) {
    PartTable parts{{"U1", {}}};
    NetTable nets{{"N10", {"U1-1"}}, {"N2", {"U1-1"}}, {"A", {"U1-1", "U1-1"}}};
    EXPECT_EQ(flatten(mergeSchematic(parts, {}, nets, "show")).at("U1").pins, (PinMapView{{"1", "N10"}}));
}

TEST(Merge, DesignatorsWithDashesTakeTheirOwnPins) {
    PartTable parts{{"J1", {}}, {"J1-A", {}}, {"U1", {}}, {"U10", {}}};
    NetTable nets{{"N", {"J1-A-3", "J1-2", "U10-5", "U1-5", "J1-B-1"}}};
    auto flat = flatten(mergeSchematic(parts, {}, nets, "show"));
    EXPECT_EQ(flat.at("J1-A").pins, (PinMapView{{"3", "N"}}));
    EXPECT_EQ(flat.at("J1").pins, (PinMapView{{"2", "N"}, {"B-1", "N"}}));
    EXPECT_EQ(flat.at("U1").pins, (PinMapView{{"5", "N"}}));
    EXPECT_EQ(flat.at("U10").pins, (PinMapView{{"5", "N"}}));
}

TEST(Merge, AttributesAndEmptyTables) {
    PartTable parts{{"A", part("", "", false)}, {"B", PartAttributes{}}, {"C", part("d", "", std::nullopt, "")}};
    NetTable nets;
    auto flat = flatten(mergeSchematic(parts, {}, nets, "hide"));
    EXPECT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat.at("A"), Flat{});
    EXPECT_EQ(flat.at("C").desc, "d");
    EXPECT_TRUE(mergeSchematic({}, {}, nets, "show").Components.empty());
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

TEST(PinOwner, LongestDesignatorAndBoundedWork) {
    PartTable parts{{"A", {}}, {"A-B", {}}, {"A-B-C", {}}};
    PinOwnerIndex index(parts);
    auto owner = index.find("A-B-C-D-1");
    ASSERT_TRUE(owner);
    EXPECT_EQ(index.designator(owner->part), "A-B-C");
    EXPECT_EQ(owner->pin, "D-1");
    EXPECT_EQ(index.designator(index.find("A-1")->part), "A");
    EXPECT_FALSE(index.find("AB-1"));
    EXPECT_FALSE(index.find("A"));
    EXPECT_FALSE(index.find("-A-1"));
    // A very long PinRef of dashes costs no more than one pass over the longest designator.
    std::string hostile(1 << 20, '-');
    hostile[0] = 'A';
    EXPECT_EQ(index.designator(index.find(hostile)->part), "A");
}

}  // namespace
}  // namespace wirebrief
