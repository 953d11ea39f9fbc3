#include "readers/pads_standard.h"

#include "readers/file_read.h"
#include "readers/pattern.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

const Pattern& partBlockPattern() {
    static const Pattern p(R"re((?s)PART\s+([A-Z0-9\-_]+)\s*\{([^\}]*)\})re");
    return p;
}

// The white space between the name and the value stays on the name's line: a name with no value
// must not take the next attribute line as its value.
const Pattern& attributePattern() {
    static const Pattern p(R"re("([^"]+)"[\t\f ]+([^\r\n]+))re");
    return p;
}

const Pattern& signalHeaderPattern() {
    static const Pattern p(R"re(\*SIGNAL\*\s+([^\r\n]+))re");
    return p;
}

const Pattern& pinTokenPattern() {
    static const Pattern p(R"re(([A-Z0-9\-_]+)\.([A-Z0-9]+))re");
    return p;
}

PartAttributes readAttributes(std::string_view body) {
    PartAttributes attributes;
    attributePattern().forEach<3>(body, [&](const std::string_view* g) {
        std::string_view name = g[1];
        std::string_view value = trimText(g[2]);
        if (name == "Description") {
            attributes.description = std::string(value);
        } else if (name == "Part Number") {
            attributes.part_number = std::string(value);
        } else if (name == "Depop") {
            attributes.depop = isTrueText(value);
        }
    });
    return attributes;
}

void readParts(std::string_view content, PartTable& parts) {
    std::size_t marker = content.find("*MISC*");
    if (marker == std::string_view::npos) return;
    partBlockPattern().forEach<3>(content.substr(marker), [&](const std::string_view* g) {
        parts.insert_or_assign(std::string(g[1]), readAttributes(g[2]));
    });
}

// Where the pin region of a header that ends at `from` stops: the start of the next header or of
// the next line that begins with "*" (a section marker such as *MISC* or *END*), whichever comes
// first; `nextHeader` is the offset of the next header or the text's size.
std::size_t pinRegionEnd(std::string_view text, std::size_t from, std::size_t nextHeader) {
    std::size_t section = text.find("\n*", from);
    if (section != std::string_view::npos && section + 1 < nextHeader) return section + 1;
    return nextHeader;
}

void readNets(std::string_view content, NetTable& nets) {
    std::size_t marker = content.find("*NET*");
    if (marker == std::string_view::npos) return;
    std::string_view text = content.substr(marker);

    std::string_view header[2];
    std::string_view next[2];
    bool found = signalHeaderPattern().find(text, 0, header, 2);
    std::vector<PinRef> pins;
    std::string pinRef;
    while (found) {
        std::size_t headerEnd = static_cast<std::size_t>(header[0].data() + header[0].size() - text.data());
        bool hasNext = signalHeaderPattern().find(text, headerEnd, next, 2);
        std::size_t nextStart = hasNext ? static_cast<std::size_t>(next[0].data() - text.data()) : text.size();
        std::size_t regionEnd = pinRegionEnd(text, headerEnd, nextStart);

        pins.clear();
        pinTokenPattern().forEach<3>(text.substr(headerEnd, regionEnd - headerEnd), [&](const std::string_view* g) {
            pinRef.assign(g[1]);
            pinRef.push_back('-');
            pinRef.append(g[2]);
            pins.push_back(pinRef);
        });
        nets.insert_or_assign(std::string(trimText(header[1])), pins);

        header[0] = next[0];
        header[1] = next[1];
        found = hasNext;
    }
}

}  // namespace

StandardNetlist parsePadsStandardText(std::string_view content) {
    StandardNetlist netlist;
    readParts(content, netlist.parts);
    readNets(content, netlist.nets);
    return netlist;
}

Result<StandardNetlist> parsePadsStandard(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return fail(content.error());
    return parsePadsStandardText(content.value());
}

}  // namespace wirebrief
