#include <gtest/gtest.h>

#include "readers/xlsx/xml_encoding.h"
#include "readers/xlsx/xml_stream.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::xlsx {
namespace {

// Writes what a part's handler sees: each element as "{ns}name" and the text of each.
class Recorder : public XmlHandler {
public:
    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        static constexpr const char* kSpaces[] = {"", "main:", "r:", "pkg:", "other:"};
        out += "<" + std::string(kSpaces[static_cast<int>(name.ns)]) + std::string(name.local);
        if (auto value = attributes.get("v")) out += " v=" + std::string(*value);
        out += ">";
    }
    void endElement(const XmlName& name) override { out += "</" + std::string(name.local) + ">"; }
    void characters(std::string_view text) override { out += text; }
    std::string out;
};

// Parses one part and gives what the handler saw, or the error.
std::string parse(const std::string& xml) {
    std::string zip = testing::zipParts({{"part.xml", xml}});
    auto package = ZipPackage::open(zip);
    if (!package) return package.error();
    Recorder recorder;
    Status parsed = parseXmlPart(*package.value(), package.value()->entries()[0], recorder);
    return parsed ? recorder.out : "error: " + parsed.error();
}

std::string utf16(std::string_view ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

TEST(XlsxXmlStream, DecodesTheDeclaredEncoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>", "<a>caf\xC3\xA9</a>"},
        {"\xEF\xBB\xBF<a>x</a>", "<a>x</a>"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>caf\xE9 \x80</a>", "<a>caf\xC3\xA9 \xE2\x82\xAC</a>"},
        // The standard's labels: latin1 names windows-1252, so 0x80 is the euro sign.
        {"<?xml version=\"1.0\" encoding=\"LATIN1\"?><a>\x80</a>", "<a>\xE2\x82\xAC</a>"},
        {"<?xml version='1.0' encoding='shift_jis'?><a>\x93\xFA\x96\x7B</a>", "<a>\xE6\x97\xA5\xE6\x9C\xAC</a>"},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><a>\xF0</a>", "<a>\xD0\x9F</a>"},
        // Markup that reads as ASCII is not UTF-16, whatever it declares.
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", "<a>x</a>"},
        {"\xFF\xFE" + utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", false), "<a>x</a>"},
        {"\xFE\xFF" + utf16("<a>y</a>", true), "<a>y</a>"},
        {utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?><a>z</a>", false), "<a>z</a>"},
        // A byte that the encoding does not have becomes U+FFFD.
        {"<?xml version=\"1.0\" encoding=\"shift_jis\"?><a>\xA0</a>", "<a>\xEF\xBF\xBD</a>"},
        {"<?xml version=\"1.0\" encoding=\"klingon\"?><a/>", "error: unsupported XML encoding \"klingon\""},
        {"<?xml version=\"1.0\" encoding=\"iso-2022-kr\"?><a/>", "error: unsupported XML encoding \"iso-2022-kr\""},
        {"<?xml version=\"1.0\" encoding=\"x-user-defined\"?><a/>", "error: unsupported XML encoding \"x-user-defined\""},
    };
    for (const auto& [xml, seen] : cases) EXPECT_EQ(parse(xml), seen) << xml;
}

TEST(XlsxXmlStream, DecodesAcrossChunkBoundaries) {
    // Two-byte characters of Shift_JIS split at every possible place by the 128 KB chunks.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "\x93\xFA";
    std::string seen = parse("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<a>" + text + "</a>");
    std::string expected;
    for (int i = 0; i < 100000; ++i) expected += "\xE6\x97\xA5";
    EXPECT_TRUE(seen == "<a>" + expected + "</a>") << seen.substr(0, 200);
}

TEST(XlsxXmlStream, MapsNamespacesStrictToTransitional) {
    EXPECT_EQ(parse("<x:a xmlns:x=\"http://purl.oclc.org/ooxml/spreadsheetml/main\">"
                    "<b xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"
                    "<c xmlns=\"urn:other\"/><d/></x:a>"),
              "<main:a><main:b></b><other:c></c><d></d></a>");
}

TEST(XlsxXmlStream, NormalisesLineEndsAndExpandsOnlyTheBuiltInEntities) {
    EXPECT_EQ(parse("<a v=\"1&amp;2\">x\r\ny\rz&lt;&#x41;&#13;</a>"), "<a v=1&2>x\ny\nz<A\r</a>");
}

TEST(XlsxXmlStream, MalformedMarkupIsASyntaxErrorWithItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"<a>\r\n<b>\r\n</a>", "error: XML syntax error on line 3: mismatched tag"},
        {"<a>", "error: XML syntax error on line 1: no element found"},
        {"<a></a><b/>", "error: XML syntax error on line 1: junk after document element"},
        {"<a>&nbsp;</a>", "error: XML syntax error on line 1: undefined entity"},
        {"  ", "error: XML syntax error on line 1: no element found"},
        {"", ""},  // an empty part is empty, not malformed
    };
    for (const auto& [xml, seen] : cases) EXPECT_EQ(parse(xml), seen) << xml;
}

TEST(XlsxXmlStream, RefusesEntityDeclarations) {
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n<lolz>&lol2;</lolz>";
    EXPECT_EQ(parse(laughs), "error: XML syntax error on line 3: entity declarations are not allowed");
    const std::string external =
        "<!DOCTYPE a [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><a>&xxe;</a>";
    EXPECT_EQ(parse(external), "error: XML syntax error on line 1: entity declarations are not allowed");
    const std::string parameter = "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://example.invalid/x.dtd\"> %p;]><a/>";
    EXPECT_EQ(parse(parameter), "error: XML syntax error on line 1: entity declarations are not allowed");
    EXPECT_EQ(parse("<!DOCTYPE a><a>plain</a>"), "<a>plain</a>");
}

TEST(XlsxXmlStream, RefusesADocumentTypeThatDefinesAnything) {
    // With an external subset or a parameter entity reference, Expat would drop an undefined
    // entity from an attribute value without an error; attribute defaults would add attributes.
    const std::string refused = "error: XML syntax error on line 1: a document type declaration may only name the root element";
    for (const std::string xml : {
             "<!DOCTYPE a SYSTEM \"a.dtd\"><a v=\"&x;\"/>",
             "<!DOCTYPE a SYSTEM \"a.dtd\"><a>&x;</a>",
             "<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\"><a/>",
             "<!DOCTYPE a [%p;]><a v=\"&x;\"/>",
             "<!DOCTYPE a [<!ATTLIST a v CDATA \"default\">]><a/>",
             "<!DOCTYPE a []><a/>",
         }) {
        EXPECT_EQ(parse(xml), refused) << xml;
    }
}

TEST(XlsxXmlStream, BoundsNestingAndMarkupSize) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    EXPECT_EQ(parse(deep), "error: XML syntax error on line 1: elements nested deeper than 256 levels");

    // A compressed bomb of a million open tags stops at the limit.
    std::string bomb(3'000'000, 'x');
    for (std::size_t i = 0; i + 3 <= bomb.size(); i += 3) bomb.replace(i, 3, "<a>");
    EXPECT_EQ(parse(bomb), "error: XML syntax error on line 1: elements nested deeper than 256 levels");

    std::string hugeAttribute = "<a v=\"" + std::string(9u << 20, 'x') + "\"/>";
    EXPECT_EQ(parse(hugeAttribute), "error: XML syntax error on line 1: a piece of markup is longer than 8388608 bytes");

    // Text is handed over in pieces, so a long text is no piece of markup.
    std::string longText(10u << 20, 't');
    EXPECT_EQ(parse("<a>" + longText + "</a>").size(), longText.size() + 7);  // "<a>" and "</a>"
}

TEST(XlsxXmlEncoding, NamesEncodingsByTheStandardsLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"utf8", "UTF-8"},           {"UNICODE-1-1-UTF-8", "UTF-8"}, {"ascii", "windows-1252"},
        {"iso-8859-1", "windows-1252"}, {"iso-8859-9", "windows-1254"}, {"sjis", "Shift_JIS"},
        {"ks_c_5601-1987", "EUC-KR"}, {"gb2312", "GBK"},             {"\tutf-16\n", "UTF-16LE"},
        {"x-mac-ukrainian", "x-mac-cyrillic"},
    };
    for (const auto& [label, encoding] : cases) EXPECT_EQ(encodingForLabel(label).value_or("none"), encoding) << label;
    EXPECT_FALSE(encodingForLabel("utf-32"));
    EXPECT_FALSE(encodingForLabel("latin-1"));
}

}  // namespace
}  // namespace wirebrief::xlsx
