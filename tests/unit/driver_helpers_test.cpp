#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "driver/content_markers.h"
#include "driver/detect_mode.h"
#include "driver/heap_reserve.h"
#include "driver/paths.h"
#include "driver/run_report.h"

namespace wirebrief {
namespace {

TEST(Paths, ExtensionAndProjectName) {
    struct Case {
        std::string path, extension, project;
    };
    const Case cases[] = {
        {"board.asc", ".asc", "board"},
        {"boards/board.rev.asc", ".asc", "board.rev"},
        {".asc", ".asc", ""},
        {"dir.d/board", "", "board"},
        {"a/b/", "", "b"},
        {"/", "", "/"},
        {"", "", "."},
        {"x.ASC", ".ASC", "x"},
        {"bom.xlsx/", "", "bom.xlsx"},
        {"-", "", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(projectNameFromPath(c.path), c.project) << c.path;
    }
}

TEST(HeapReserve, SizesOnlyRegularFilesAndNeverFails) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wirebrief-heap-reserve-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "a.asc") << std::string(1000, 'a');
    std::ofstream(dir / "b.xlsx") << std::string(24, 'b');
    const std::string a = (dir / "a.asc").string(), b = (dir / "b.xlsx").string();
    EXPECT_EQ(regularFileBytes({a, b}), 1024u);
    EXPECT_EQ(regularFileBytes({a, (dir / "sub").string(), (dir / "missing").string(), "/dev/null"}), 1000u);
    EXPECT_EQ(regularFileBytes({}), 0u);

    // The heap grown ahead serves small and large blocks alike.
    reserveHeapFor(std::size_t{1} << 40);
    reserveHeapFor(0);
    std::vector<std::vector<char>> blocks;
    for (std::size_t size = 1; size <= (std::size_t{64} << 20); size *= 4) blocks.emplace_back(size, 'x');
    for (const auto& block : blocks) EXPECT_EQ(block.back(), 'x');
    std::filesystem::remove_all(dir);
}

TEST(ContentMarkers, ExactByteSearches) {
    using namespace std::string_literals;
    EXPECT_TRUE(looksLikeProNetlist("\0x BEGIN_NETS"s));
    EXPECT_TRUE(looksLikeProNetlist("BEGIN_COMPPINS"));
    EXPECT_FALSE(looksLikeProNetlist("begin_nets BEGIN_NET"));
    EXPECT_TRUE(looksLikeStandardNetlist("a\0*NET*"s));
    EXPECT_TRUE(looksLikeStandardNetlist("*MISC*"));
    EXPECT_FALSE(looksLikeStandardNetlist("*net* *SIGNAL*"));
}

std::vector<std::string> warningsFor(const PartTable& parts, const NetTable& nets) {
    return unmatchedPartWarnings(PinAssignment(parts, nets));
}

TEST(RunReport, UnmatchedPartsUseTheLongestDesignator) {
    PartTable parts{{"J1", {}}, {"J1-A", {}}, {"U10", {}}, {"C2", {}}, {"C10", {}}, {"R1", {}}};
    NetTable nets{{"N", {"J1-A-3", "U1-5", "X"}}};
    // J1-A-3 belongs to J1-A only; U1-5 is not U10's.
    EXPECT_EQ(warningsFor(parts, nets),
              (std::vector<std::string>{"Part C2 in BOM but not found in Netlist",
                                        "Part C10 in BOM but not found in Netlist",
                                        "Part J1 in BOM but not found in Netlist",
                                        "Part R1 in BOM but not found in Netlist",
                                        "Part U10 in BOM but not found in Netlist"}));
}

TEST(RunReport, ShowsAtMostTwentyWarnings) {
    PartTable parts;
    NetTable nets{{"A", {}}};
    auto report = [&](int count) {
        std::vector<std::string> warnings;
        for (int i = 0; i < count; ++i) warnings.push_back("w" + std::to_string(i));
        return formatRunReport("board", "pads", parts, nets, warnings);
    };
    EXPECT_EQ(report(0),
              "--- Processing project: board (Mode: pads) ---\nTotal Parts: 0\nTotal Nets:  1\nWarnings:   None\n");
    std::string twenty = report(20);
    EXPECT_NE(twenty.find("Warnings:   20\n  [WARN] w0\n"), std::string::npos);
    EXPECT_NE(twenty.find("  [WARN] w19\n"), std::string::npos);
    EXPECT_EQ(twenty.find("more"), std::string::npos);
    std::string more = report(21);
    EXPECT_EQ(more.find("  [WARN] w20"), std::string::npos);
    EXPECT_NE(more.find("  [WARN] w19\n  ... and 1 more\n"), std::string::npos);
}

}  // namespace
}  // namespace wirebrief
