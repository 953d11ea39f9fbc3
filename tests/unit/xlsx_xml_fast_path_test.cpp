#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "readers/bom.h"

#include "base/parallel.h"
#include "readers/xlsx/cell_text.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/sheet_reader.h"
#include "readers/xlsx/xml_fast_path.h"
#include "unit/support/workbook_builder.h"
#include "unit/support/xml_both_ways.h"

// The fast path for sheets and shared strings against Expat: the same events, rows, shared
// strings and errors, and the common case read without Expat.
namespace wirebrief::xlsx {
namespace {

using testing::fastPathDifference;
using testing::onePartArchive;

const std::string kMain(testing::kMainNs);

// Whether the fast path read the part itself, or why it gave the part to Expat; the readers'
// difference, if any, goes to the test's failure.
struct Reading {
    bool handedOver = false;
    std::string reason;
};

Reading readBothWays(const std::string& xml, bool deflate = false, testing::StopPlan stop = {}) {
    std::string archive = onePartArchive(xml, deflate);
    if (auto difference = fastPathDifference(archive, stop)) {
        ADD_FAILURE() << *difference << "\n  in: " << xml.substr(0, 300);
    }
    auto package = ZipPackage::open(archive);
    XmlFastPathTrace trace;
    (void)testing::partEvents(XmlReader::FastPath, *package.value(), package.value()->entries()[0], {}, &trace);
    return Reading{trace.handedOver, trace.reason};
}

std::string sheet(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"" + kMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(XlsxXmlFastPath, ReadsWhatSpreadsheetApplicationsWriteWithoutExpat) {
    const std::string data = std::string(WIREBRIEF_TEST_DATA) + "/xlsx/";
    for (const std::string& file : {data + "libreoffice_bom.xlsx", data + "gnumeric_bom.xlsx",
                                   data + "openpyxl_bom.xlsx", data + "../../../examples/sensor-hub.xlsx"}) {
        std::string bytes = fileBytes(file);
        auto package = ZipPackage::open(bytes);
        ASSERT_TRUE(package) << file;
        for (const char* name : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
            const ZipEntry* entry = package.value()->find(name);
            if (entry == nullptr) continue;
            XmlFastPathTrace trace;
            std::string fast = testing::partEvents(XmlReader::FastPath, *package.value(), *entry, {}, &trace);
            EXPECT_FALSE(trace.handedOver) << file << " " << name << ": " << trace.reason;
            EXPECT_EQ(fast, testing::partEvents(XmlReader::Expat, *package.value(), *entry)) << file << " " << name;
        }
    }
}

TEST(XlsxXmlFastPath, TakesTheSubsetItself) {
    const std::string cases[] = {
        sheet("<row r=\"1\" spans=\"1:2\" x14ac:dyDescent=\"0.25\" xmlns:x14ac=\"urn:x14ac\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
              "<c r='B1' s=\"2\"><v>1.5</v></c></row>"),
        // References, line ends and white space in text and in attribute values.
        sheet("<row><c t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&amp;b&lt;&gt;&quot;&apos;&#65;&#x42;&#x1F600;"
              "\r\nx\ry\n\tz </t></is></c></row><row r=\"3\" v=\"a&#10;b\tc\r\nd\re&amp;\"/>"),
        // UTF-8 of every length, and C1 controls, which XML allows.
        sheet("<row><c t=\"str\"><v>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\x85\xEF\xBF\xBD</v></c></row>"),
        // Prefixed SpreadsheetML, Strict namespace names, a default namespace undeclared again.
        "<x:worksheet xmlns:x=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><x:sheetData><x:row>"
        "<x:c><x:v>1</x:v></x:c></x:row><other xmlns=\"\"><a/></other></x:sheetData></x:worksheet>",
        // White space inside tags, an empty root, a byte order mark.
        "<sst \n xmlns = '" + kMain + "'\tcount=\"2\" ><si ><t\r\n>a</t ></si><si/></sst\n>\r\n",
        "<sst/>",
        "\xEF\xBB\xBF<?xml version='1.0'?><sst xmlns=\"" + kMain + "\"><si><t>x</t></si></sst>",
        // ">" and "]" alone are text.
        sheet("<row><c t=\"str\"><v>a > b ] ]] c</v></c></row>"),
    };
    for (const std::string& xml : cases) EXPECT_FALSE(readBothWays(xml).handedOver) << xml;
}

TEST(XlsxXmlFastPath, GivesEverythingElseToExpat) {
    const std::string cases[] = {
        // Outside the subset, well-formed.
        "<!DOCTYPE sst><sst/>",
        sheet("<!-- note --><row/>"),
        sheet("<row><c t=\"str\"><v><![CDATA[a<b]]></v></c></row>"),
        sheet("<?pi x?><row/>"),
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><sst><si><t>\xE9</t></si></sst>",
        "<?xml version=\"1.1\"?><sst/>",
        // Pseudo-attributes cut short (found by the fuzz target).
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone?><sst/>",
        "<?xml version=\"1.0\" encoding=?><sst/>",
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><sst/>",
        "<s\xC3\xA9/>",
        "<sst xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/>",
        "<sst " + std::string(40, ' ') + [] {
            std::string many;
            for (int i = 0; i < 40; ++i) many += " a" + std::to_string(i) + "=\"\"";
            return many;
        }() + "/>",
        // Not well-formed.
        sheet("<row><c><v>&nbsp;</v></c></row>"),
        sheet("<row><c><v>&#0;</v></c></row>"),
        sheet("<row><c><v>&#xD800;</v></c></row>"),
        sheet("<row><c><v>&#X41;</v></c></row>"),
        sheet("<row><c><v>\xC0\x80</v></c></row>"),
        sheet("<row><c><v>\xED\xA0\x80</v></c></row>"),
        sheet("<row><c><v>\xEF\xBF\xBE</v></c></row>"),
        sheet("<row><c><v>\x01</v></c></row>"),
        sheet("<row><c><v>a]]>b</v></c></row>"),
        sheet("<row><c><v>1</c></row>"),
        sheet("<row><x:c/></row>"),
        sheet("<row r=\"1\" r=\"2\"/>"),
        sheet("<row a:r=\"1\" b:r=\"2\" xmlns:a=\"urn:a\" xmlns:b=\"urn:a\"/>"),
        sheet("<row xmlns:p=\"\"/>"),
        sheet("<row r=\"1\"s=\"2\"/>"),
        sheet("<row r=1/>"),
        sheet("<row r=\"<\"/>"),
        sheet("<row r=\"&\"/>"),
        sheet("<row/ >"),
        "<sst/><sst/>",
        "<sst/>junk",
        "  <?xml version=\"1.0\"?><sst/>",
        "<sst>",
        "",
        "  ",
        sheet("<row><c><v>1</v></c></row>").substr(0, 200),
    };
    for (const std::string& xml : cases) EXPECT_TRUE(xml.empty() || readBothWays(xml).handedOver) << xml;
}

TEST(XlsxXmlFastPath, HandsOverMidwayWithoutRepeatingEvents) {
    // Rows before and after whatever sends the part to Expat, in the first chunk and far past it.
    std::string rows;
    for (int r = 1; r <= 2000; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>R" +
                std::to_string(r) + "</t></is></c><c><v>" + std::to_string(r * 7) + "</v></c></row>";
    }
    for (std::size_t at : {rows.find("<row", 300), rows.find("<row", rows.size() / 2), rows.rfind("<row")}) {
        for (const char* interruption : {"<!-- a comment -->", "<?pi?>", "<c>&bad;</c>", "<row><c><v>\xFF</v></c></row>",
                                         "<![CDATA[x]]>", "<row r=\"1\"/>" /* the handler's error */}) {
            std::string xml = sheet(rows.substr(0, at) + interruption + rows.substr(at));
            readBothWays(xml, true);
        }
    }
}

TEST(XlsxXmlFastPath, TokensAcrossChunksAndLongTokens) {
    // Every kind of token and character cut by the end of the first chunk, at each of its bytes.
    const std::string head = sheet("");
    const std::size_t data = head.find("<sheetData>") + 11;
    const std::string open = "<row><c t=\"str\"><v>";
    const std::pair<std::string, bool> pieces[] = {
        {"&amp;", true}, {"&#x1F600;", true}, {"\r\n", true}, {"\xF0\x9F\x98\x80", true}, {"]]", true}, {"", true},
        {"<c r=\"A1\" t=\"s\"><v>1</v></c>", false}, {"<row r=\"2\" v=\"a\r\nb\"/>", false},
    };
    for (const auto& [piece, inText] : pieces) {
        for (std::size_t into = 0; into <= piece.size() + 4; ++into) {
            std::size_t filler = kXmlChunkBytes - data - open.size() - (inText ? 0 : 8) - piece.size() - 4 + into;
            std::string xml = inText ? sheet(open + std::string(filler, 'x') + piece + "</v></c></row>")
                                     : sheet(open + std::string(filler, 'x') + "</v></c>" + piece + "</row>");
            EXPECT_FALSE(readBothWays(xml).handedOver) << piece << " " << into;
        }
    }
    // A text longer than a chunk is held whole; one longer than the fast path holds goes to Expat.
    EXPECT_FALSE(readBothWays(sheet("<row><c t=\"str\"><v>" + std::string(300000, 'x') + "</v></c></row>")).handedOver);
    Reading longText = readBothWays(sheet("<row><c t=\"str\"><v>" + std::string(1200000, 'x') + "</v></c></row>"), true);
    EXPECT_TRUE(longText.handedOver);
    EXPECT_EQ(longText.reason, std::string("a long token"));
}

TEST(XlsxXmlFastPath, StopsAndFailsAsExpatDoes) {
    std::string xml = sheet("<row r=\"1\">\n<c r=\"A1\">\r\n<v>1</v></c></row>\n<row\r\nr=\"2\"\r><c r=\"A2\"\n/>"
                            "</row\n>\n<row><c/></row>");
    for (unsigned event = 1; event < 16; ++event) {
        readBothWays(xml, false, {event, false});
        readBothWays(xml, false, {event, true});
    }
    // The handler's own errors: rows that do not ascend, a malformed reference.
    EXPECT_FALSE(readBothWays(sheet("<row r=\"2\"/><row r=\"1\"/>")).handedOver);
    EXPECT_FALSE(readBothWays(sheet("<row><c r=\"1A\"/></row>")).handedOver);
}

TEST(XlsxXmlFastPath, DamagedArchiveDataGivesExpatsError) {
    std::string rows;
    for (int r = 1; r <= 20000; ++r) rows += "<row><c><v>" + std::to_string(r) + "</v></c></row>";
    for (const std::string& xml : {sheet(rows), sheet(rows.substr(0, 1000) + "<c a='1' a='2'/>" + rows)}) {
        for (bool deflate : {false, true}) {
            std::string archive = onePartArchive(xml, deflate);
            // A checksum that does not hold, and data cut short in the middle.
            std::string badCrc = archive;
            testing::setZipField(badCrc, 0, testing::ZipField::Crc, testing::getU32(archive, 14) ^ 1);
            EXPECT_EQ(fastPathDifference(badCrc), std::nullopt);
            std::string cut = archive;
            testing::setZipField(cut, 0, testing::ZipField::Size, static_cast<unsigned long>(xml.size() + 5000));
            EXPECT_EQ(fastPathDifference(cut), std::nullopt);
        }
    }
}

// Rows of every kind of cell: shared and inline strings, styled numbers, formulas, empty cells.
std::string manyRows(int count) {
    std::string rows;
    for (int r = 1; r <= count; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\" spans=\"1:4\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 5) +
                "</v></c><c r=\"B" + n + "\" s=\"" + std::to_string(r % 4) + "\"><v>" + std::to_string(r * 37 % 1000) +
                ".25</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>R&amp;" + n + "</t></is></c>" +
                (r % 3 == 0 ? "<c r=\"D" + n + "\"><f>A1</f><v>7</v></c>" : "<c r=\"D" + n + "\"/>") + "</row>";
    }
    return rows;
}

// The sheet's rows read in stretches, each read ahead that can be, and how many were handed on.
std::pair<std::string, std::size_t> rowsInStretches(const std::string& archive, std::size_t stretchBytes) {
    auto package = ZipPackage::open(archive);
    std::size_t handedOn = 0;
    std::string rows = testing::partAsSheet(XmlReader::FastPath, *package.value(), package.value()->entries()[0],
                                            testing::stretchesOf(stretchBytes, &handedOn));
    return {rows, handedOn};
}

TEST(XlsxXmlStretches, RowsReadAheadAreHandedOnAsExpatReadsThem) {
    const std::string xml = sheet(manyRows(3000));
    for (bool deflate : {false, true}) {
        const std::string archive = onePartArchive(xml, deflate);
        auto package = ZipPackage::open(archive);
        const std::string expat = testing::partAsSheet(XmlReader::Expat, *package.value(), package.value()->entries()[0]);
        for (std::size_t stretchBytes : {64, 700, 5000, 60000}) {
            auto [rows, handedOn] = rowsInStretches(archive, stretchBytes);
            EXPECT_EQ(rows, expat) << stretchBytes;
            // Every stretch past the first chunk but the first and the last, if a second thread runs.
            if (threadCount() > 1) {
                EXPECT_GT(handedOn, (xml.size() - kXmlChunkBytes) / (stretchBytes + 250) - 2) << stretchBytes;
            }
        }
    }
}

TEST(XlsxXmlStretches, WhatAStretchCannotStandForIsReadInPlace) {
    // Each change is made to row 2000, far past the first chunk (the stretches begin after it):
    // the rows, or the error, are Expat's, and the rows before it are handed on.
    const std::string rows = manyRows(3000);
    const std::size_t at = rows.find("<row r=\"2000\"");
    const std::size_t end = rows.find("<row r=\"2001\"");
    const std::string row = rows.substr(at, end - at);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = row;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const std::string changes[] = {
        replaced(" r=\"2000\"", ""),                 // a row without its number
        replaced(" r=\"2000\"", " r=\"0\""),          // numbered 0: the next position
        replaced(" r=\"2000\"", " r=\"5\""),          // rows that do not ascend
        replaced(" r=\"2000\"", " r=\"1048577\""),    // beyond the last row
        "\n  \r\n" + row,                            // white space between rows
        replaced("<row r=\"2000\"", "<row r=\"2000\" xmlns:x=\"urn:x\" x:a=\"1\""),
        replaced("<v>", "<v>\xC3\xA9&#233;"),
        "<rowBreaks/>" + row,                          // not a row, though it begins as one
        replaced("r=\"A2000\"", "r=\"1A\""),            // the handler's error
        "<!-- read by Expat -->" + row,
        "</sheetData><sheetData>" + row,               // the data section ends here
        // Rows nested in a cell, which the sheet ignores: a stretch may begin at one.
        replaced("<c r=\"D2000\"/>", "<c r=\"D2000\"><row r=\"9\"><c><v>1</v></c></row><row r=\"10\"><c><v>2</v>"
                                       "</c></row><row r=\"11\"/></c>"),
    };
    for (const std::string& change : changes) {
        const std::string xml = sheet(rows.substr(0, at) + change + rows.substr(end));
        readBothWays(xml, true);
        auto [inStretches, handedOn] = rowsInStretches(onePartArchive(xml), 64);
        if (threadCount() > 1) {
            EXPECT_GT(handedOn, 900u) << change;
        }
    }
    // Rows of a prefixed namespace are never cut at: read in place, in bounded stretches.
    std::string prefixed = rows;
    for (std::size_t from = 0; (from = prefixed.find("row", from)) != std::string::npos; from += 5) {
        if (prefixed[from - 1] == '<' || prefixed[from - 1] == '/') prefixed.replace(from, 3, "x:row");
    }
    readBothWays("<worksheet xmlns=\"" + kMain + "\" xmlns:x=\"" + kMain + "\"><sheetData>" + prefixed +
                 "</sheetData></worksheet>");
}

// Takes rows until the one at `refused`, which it fails.
class RefusingSink : public RowSink {
public:
    explicit RefusingSink(std::uint32_t refused) : refused_(refused) {}
    const ColumnSelection& selection() const override { return all_; }
    bool selectionSettled() const override { return true; }
    void cell(std::uint32_t column, std::string_view text) override {
        seen_ += std::to_string(column) + "=" + std::string(text) + " ";
    }
    Status endRow(std::uint32_t position, std::uint32_t) override {
        if (position == refused_) return fail("row " + std::to_string(position) + " refused");
        seen_ += "/" + std::to_string(position) + "\n";
        return success();
    }
    std::string seen_;

private:
    ColumnSelection all_;
    std::uint32_t refused_;
};

TEST(XlsxXmlStretches, ASinkThatFailsAHandedOnRowEndsTheReadingThere) {
    const std::string archive = onePartArchive(sheet(manyRows(3000)), true);
    auto package = ZipPackage::open(archive);
    SharedStrings strings;
    MemoryBudget budget;
    for (const char* text : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(strings.append(text, budget));
    const CellStyles styles;
    const CellTextMaker texts(strings, false);
    for (std::uint32_t refused : {1500u, 2999u}) {
        auto read = [&](bool stretching) {
            RefusingSink sink(refused);
            std::size_t handedOn = 0;
            Status status = readSheetRows(*package.value(), package.value()->entries()[0], "S", styles, texts, sink,
                                          XmlReader::FastPath,
                                          stretching ? testing::stretchesOf(64, &handedOn) : SheetReading{});
            return std::make_tuple(sink.seen_, status ? std::string() : status.error(), handedOn);
        };
        auto [inPlace, inPlaceError, none] = read(false);
        auto [ahead, aheadError, handedOn] = read(true);
        EXPECT_EQ(none, 0u);
        if (threadCount() > 1) {
            EXPECT_GT(handedOn, 0u);
        }
        EXPECT_EQ(aheadError, "row " + std::to_string(refused) + " refused");
        EXPECT_EQ(aheadError, inPlaceError);
        EXPECT_EQ(ahead, inPlace);
    }
}

TEST(XlsxSharedStrings, KeepsTextsInBlocksThatNeverMove) {
    SharedStrings strings;
    MemoryBudget budget;
    std::vector<std::string> texts;
    for (int i = 0; i < 200000; ++i) texts.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26));
    texts.push_back(std::string(3u << 20, 'L'));  // longer than a block
    texts.push_back("");
    texts.push_back("after");
    for (const std::string& text : texts) ASSERT_TRUE(strings.append(text, budget));
    ASSERT_EQ(strings.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(strings.at(i), texts[i]) << i;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The address space in use, from /proc.
std::size_t addressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    }
    return 0;
}

TEST(XlsxXmlFastPath, RunningOutOfMemoryIsAnErrorOnBothPaths) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need the address space that the test takes away";
    // The child runs in a fresh process, whose heap holds no free memory from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::string& start : {std::string(), std::string("<!-- read by Expat -->")}) {
        // A shared-string table of about 45 MB from a small archive; the process may grow by 24 MB.
        std::string workbook = [&] {
            std::string items;
            for (int i = 0; i < 50; ++i) items += "<si><t>" + std::string(900000, static_cast<char>('a' + i % 26)) + "</t></si>";
            return testing::WorkbookBuilder()
                .rows("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                .part("xl/sharedStrings.xml", "<sst xmlns=\"" + kMain + "\">" + start + items + "</sst>")
                .bytes();
        }();
        EXPECT_EXIT(
            {
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = addressSpaceBytes() + (24u << 20);
                setrlimit(RLIMIT_AS, &limit);
                auto table = parseBOMBytes(workbook);
                std::fprintf(stderr, "[%s]", table ? "a table" : table.error().c_str());
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "\\[out of memory\\]")
            << start;
    }
}

}  // namespace
}  // namespace wirebrief::xlsx
