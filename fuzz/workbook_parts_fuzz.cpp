// The XML parts of a workbook, fuzzed inside a valid package so that every input gets past the
// zip layer. The input is split at 0xFF bytes (never part of UTF-8 text) into pieces; the first
// byte of a piece picks the part it replaces (low four bits, modulo the number of parts) and how
// (0x80: deflated rather than stored, which is slower; 0x40: the part is left out), the rest is
// the part's data.
// Parts that no piece names keep their default: a two-sheet workbook whose first sheet is a BOM
// with shared strings, inline strings, styled numbers, a formula and a boolean.
//
// The package is read like workbook_fuzz reads its bytes: parseBOM returns a table or an error,
// and the table is the one that the sheet's rows, collected whole, give.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "unit/support/bom_reference.h"
#include "unit/support/workbook_builder.h"

namespace {

using namespace wirebrief::testing;

const std::string kMain(kMainNs);
const std::string kRel(kRelNs);
const std::string kPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct DefaultPart {
    const char* name;
    std::string xml;
};

const std::array<DefaultPart, 10>& defaults() {
    static const std::array<DefaultPart, 10> parts = {{
        {"xl/worksheets/sheet1.xml",
         worksheetXml(
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
             R"(<c r="D1" t="inlineStr"><is><t>DEPOP</t></is></c><c r="E1" t="s"><v>3</v></c></row>)"
             R"(<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2" t="s"><v>5</v></c><c r="C2" s="1"><v>12345.5</v></c>)"
             R"(<c r="D2" t="b"><v>1</v></c><c r="E2" s="2"><v>45000</v></c></row>)"
             R"(<row r="4"><c r="A4" t="inlineStr"><is><r><t>U</t></r><r><t>1</t></r></is></c>)"
             R"(<c r="C4" t="str"><f>A4</f><v>U1</v></c><c r="E4"><f>1+1</f></c></row>)"
             R"(<row><c t="s"><v>4</v></c><c/><c s="3"><v>0.30000000000000004</v></c></row>)")},
        {"xl/sharedStrings.xml",
         sharedStringsXml({"<t>Ref Designator</t>", "<t xml:space=\"preserve\"> Description </t>",
                           "<t>Part Number</t>", "<t>Internal ID</t>", "<t>R1</t>",
                           "<r><t>10k</t></r><r><t>_x0041_ 1%</t></r><rPh><t>x</t></rPh>"})},
        {"xl/styles.xml", stylesXml(R"(<numFmt numFmtId="164" formatCode="0.00;[Red]-0.00;&quot;zero&quot;;@"/>)",
                                    {"", R"(numFmtId="164" applyNumberFormat="1")", R"(numFmtId="14")",
                                     R"(numFmtId="0")"})},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                "\"><workbookPr date1904=\"0\"/><sheets>"
                                "<sheet name=\"BOM\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + kPackageRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRelType +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRelType +
             "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRelType +
             "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + kPackageRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRelType +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/calcChain.xml", "<calcChain xmlns=\"" + kMain + "\"><c r=\"C4\" i=\"1\"/></calcChain>"},
        {"xl/theme/theme1.xml",
         "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\"/>"},
        {"xl/worksheets/sheet2.xml", worksheetXml(R"(<row r="3"><c r="XFD3" t="inlineStr"><is><t>far</t></is></c></row>)")},
    }};
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& parts = defaults();
    std::array<std::string, 10> xml;
    std::array<bool, 10> deflated{}, removed{};
    for (std::size_t i = 0; i < parts.size(); ++i) xml[i] = parts[i].xml;
    // The calculation chain and the theme are there only when a piece names them.
    removed[7] = removed[8] = true;

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        std::size_t end = input.find('\xFF');
        std::string_view piece = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (piece.empty()) continue;
        const auto selector = static_cast<unsigned char>(piece.front());
        const std::size_t which = (selector & 0x0F) % parts.size();
        xml[which].assign(piece.substr(1));
        deflated[which] = (selector & 0x80) != 0;
        removed[which] = (selector & 0x40) != 0;
    }

    std::vector<ZipPart> zipped;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!removed[i]) zipped.push_back(ZipPart{parts[i].name, std::move(xml[i]), deflated[i]});
    }
    if (auto difference = bomDifference(zipParts(zipped))) {
        std::fprintf(stderr, "%s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
