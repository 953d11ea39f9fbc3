/*
 * Checks the small steps around a run: splitting input paths, reading whole files, recognising
 * netlists by marker text, and reporting. The file reading test relies on the real file system of
 * a Unix-like machine. For unmatched parts, tables made in memory pass through a PinAssignment,
 * built over the nets in document order, to the function that words the warnings. The report test
 * makes up its own warnings, so it checks layout and cut-off alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "driver/content_markers.h"
#include "driver/detect_mode.h"
#include "base/file_read.h"
#include "driver/paths.h"
#include "driver/run_report.h"
#include "schematic/document_order.h"
#include "unit/support/table_maps.h"

namespace wirebrief {
namespace {

TEST(Paths, ExtensionAndProjectName) {
    struct Case {
        std::string path, extension, project;
    };
    // The extension comes from the last path element, so dir.d/board has none. A trailing slash
    // also means no extension, which is why bom.xlsx/ keeps its full name as project, while .asc
    // is all extension and leaves an empty name.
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

TEST(FileRead, ErrorsNameTheOperationThePathAndTheReason) {
    auto missing = readWholeFile("/nonexistent/board.asc");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "open /nonexistent/board.asc: no such file or directory");
    // A directory fails at the read, not at the open, and the message must say so.
    auto directory = readWholeFile("/");
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error(), "read /: is a directory");
    auto empty = readWholeFile("/dev/null");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->size(), 0u);
}

TEST(ContentMarkers, ExactByteSearches) {
    using namespace std::string_literals;
    // The s suffix keeps the full length: as a plain C string the text would end at the NUL,
    // before the marker.
    EXPECT_TRUE(looksLikeProNetlist("\0x BEGIN_NETS"s));
    EXPECT_TRUE(looksLikeProNetlist("BEGIN_COMPPINS"));
    EXPECT_FALSE(looksLikeProNetlist("begin_nets BEGIN_NET"));
    EXPECT_TRUE(looksLikeStandardNetlist("a\0*NET*"s));
    EXPECT_TRUE(looksLikeStandardNetlist("*MISC*"));
    EXPECT_FALSE(looksLikeStandardNetlist("*net* *SIGNAL*"));
    // Both markers of a test are looked for in one pass: a near miss or an overlap before one.
    EXPECT_TRUE(looksLikeProNetlist("BEGIN_COMP BEGIN_BEGIN_NETS"));
    // A match begun at the first star fails at the second, which must itself be tried as a start.
    EXPECT_TRUE(looksLikeStandardNetlist("**NET*"));
    EXPECT_TRUE(looksLikeStandardNetlist("*MIS *NE *MISC*"));
    EXPECT_FALSE(looksLikeStandardNetlist("*NET"));
}

std::vector<std::string> warningsFor(const PartTable& parts, const NetTable& nets) {
    return unmatchedPartWarnings(parts, PinAssignment(parts, nets, netsInDocumentOrder(nets)));
}

// The warnings come in key order, C2 before C10, where byte order would put C10 first. J1 is
// reported even though J1-A-3 begins with "J1-".
TEST(RunReport, UnmatchedPartsUseTheLongestDesignator) {
    const PartTable parts = testing::makeParts({{"J1", {}}, {"J1-A", {}}, {"U10", {}}, {"C2", {}}, {"C10", {}}, {"R1", {}}});
    const NetTable nets = testing::makeNets({{"N", {"J1-A-3", "U1-5", "X"}}});
    // J1-A-3 belongs to J1-A only; U1-5 is not U10's.
    EXPECT_EQ(warningsFor(parts, nets),
              (std::vector<std::string>{"Part C2 in BOM but not found in Netlist",
                                        "Part C10 in BOM but not found in Netlist",
                                        "Part J1 in BOM but not found in Netlist",
                                        "Part R1 in BOM but not found in Netlist",
                                        "Part U10 in BOM but not found in Netlist"}));
}

TEST(RunReport, ShowsAtMostTwentyWarnings) {
    auto report = [&](int count) {
        std::vector<std::string> warnings;
        for (int i = 0; i < count; ++i) warnings.push_back("w" + std::to_string(i));
        return formatRunReport("board", "pads", 0, 1, warnings);
    };
    EXPECT_EQ(report(0),
              "--- Processing project: board (Mode: pads) ---\nTotal Parts: 0\nTotal Nets:  1\nWarnings:   None\n");
    std::string twenty = report(20);
    EXPECT_NE(twenty.find("Warnings:   20\n  [WARN] w0\n"), std::string::npos);
    EXPECT_NE(twenty.find("  [WARN] w19\n"), std::string::npos);
    // Nothing else in this report contains "more", so its absence shows that exactly twenty
    // warnings get no closing line.
    EXPECT_EQ(twenty.find("more"), std::string::npos);
    std::string more = report(21);
    // w20 is the twenty-first warning: it is left out and counted instead, 21 - 20 = 1.
    EXPECT_EQ(more.find("  [WARN] w20"), std::string::npos);
    EXPECT_NE(more.find("  [WARN] w19\n  ... and 1 more\n"), std::string::npos);
}

}  // namespace
}  // namespace wirebrief
