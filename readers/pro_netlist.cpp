#include "readers/pro_netlist.h"

#include "readers/file_read.h"
#include "readers/pattern.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

const Pattern& pinSectionPattern() {
    static const Pattern p(R"re((?s)BEGIN_COMPPINS\r?\n(.*?)\r?\nEND_COMPPINS)re");
    return p;
}

const Pattern& componentLinePattern() {
    static const Pattern p(R"re(^([A-Z0-9]+)\((.*)\)$)re");
    return p;
}

const Pattern& pinGroupPattern() {
    static const Pattern p(R"re(\(([^)]+)\))re");
    return p;
}

const Pattern& netSectionPattern() {
    static const Pattern p(R"re((?s)BEGIN_NETS\r?\n(.*?)\r?\nEND_NETS)re");
    return p;
}

const Pattern& netLinePattern() {
    static const Pattern p(R"re(^([^:]+):(.*);$)re");
    return p;
}

const Pattern& entryPattern() {
    static const Pattern p(R"re(^([A-Z0-9]+)\(([0-9A-Z]+):)re");
    return p;
}

// Calls visit(line) for each trimmed, non-empty, non-comment line of the section body.
template <class Visit>
void forEachBodyLine(std::string_view content, const Pattern& section, Visit&& visit) {
    std::string_view groups[2];
    if (!section.find(content, 0, groups, 2)) return;
    for (std::string_view piece : splitText(groups[1], '\n')) {
        std::string_view line = trimText(piece);
        if (line.empty() || line.substr(0, 6) == "######") continue;
        visit(line);
    }
}

}  // namespace

PinNameTable parseSctNetlistPropertiesText(std::string_view content) {
    PinNameTable table;
    forEachBodyLine(content, pinSectionPattern(), [&](std::string_view line) {
        std::string_view component[3];
        if (!componentLinePattern().find(line, 0, component, 3)) return;
        PinNames pins;
        pinGroupPattern().forEach<2>(component[2], [&](const std::string_view* group) {
            std::size_t colon = group[1].find(':');
            if (colon == std::string_view::npos) return;
            pins.insert_or_assign(std::string(group[1].substr(0, colon)), std::string(group[1].substr(colon + 1)));
        });
        table.insert_or_assign(std::string(component[1]), std::move(pins));
    });
    return table;
}

NetTable parseSctNetlistConnectivityText(std::string_view content) {
    NetTable table;
    forEachBodyLine(content, netSectionPattern(), [&](std::string_view line) {
        std::string_view net[3];
        if (!netLinePattern().find(line, 0, net, 3)) return;
        std::vector<PinRef> pins;
        for (std::string_view piece : splitText(net[2], ',')) {
            std::string_view entry = trimText(piece);
            if (entry.empty()) continue;
            std::string_view match[3];
            if (!entryPattern().find(entry, 0, match, 3)) continue;
            PinRef pin(match[1]);
            pin.push_back('-');
            pin.append(match[2]);
            pins.push_back(std::move(pin));
        }
        table.insert_or_assign(std::string(net[1]), std::move(pins));
    });
    return table;
}

Result<PinNameTable> parseSctNetlistProperties(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return fail(content.error());
    return parseSctNetlistPropertiesText(content.value());
}

Result<NetTable> parseSctNetlistConnectivity(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return fail(content.error());
    return parseSctNetlistConnectivityText(content.value());
}

}  // namespace wirebrief
