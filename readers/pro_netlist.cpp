#include "readers/pro_netlist.h"

#include <algorithm>

#include "base/file_read.h"
#include "readers/pro_patterns.h"
#include "readers/finder.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

// Calls visit(line) for each trimmed, non-empty, non-comment line of the section body.
template <class FindSection, class Visit>
void forEachBodyLine(std::string_view content, FindSection&& findSection, Visit&& visit) {
    std::string_view groups[2];
    if (!findSection(content, groups)) return;
    forEachPiece(groups[1], '\n', [&](std::string_view piece) {
        std::string_view line = trimText(piece);
        if (line.empty() || line.substr(0, 6) == "######") return;
        visit(line);
    });
}

}  // namespace

PinNameTable parseSctNetlistPropertiesText(std::string_view content) {
    PinNameTable table;
    table.reserve(std::min<std::size_t>(std::count(content.begin(), content.end(), '\n'), std::size_t{1} << 20));
    forEachBodyLine(content, findPinSection, [&](std::string_view line) {
        std::string_view component[3];
        if (!matchComponentLine(line, component)) return;
        PinNames pins;
        forEachMatch<PinGroupFinder>(component[2], [&](const std::string_view* group) {
            std::size_t colon = group[1].find(':');
            if (colon == std::string_view::npos) return;
            pins.insert_or_assign(group[1].substr(0, colon), group[1].substr(colon + 1));
        });
        pins.finish();
        table.insert_or_assign(std::string(component[1]), std::move(pins));
    });
    return table;
}

NetTable parseSctNetlistConnectivityText(std::string_view content) {
    NetTable table;
    table.reserve(std::min<std::size_t>(std::count(content.begin(), content.end(), ';'), std::size_t{1} << 20));
    forEachBodyLine(content, findNetSection, [&](std::string_view line) {
        std::string_view net[3];
        if (!matchNetLine(line, net)) return;
        std::vector<PinRef> pins;
        forEachPiece(net[2], ',', [&](std::string_view piece) {
            std::string_view entry = trimText(piece);
            if (entry.empty()) return;
            std::string_view match[3];
            if (!matchEntry(entry, match)) return;
            PinRef& pin = pins.emplace_back();
            pin.reserve(match[1].size() + 1 + match[2].size());
            pin.append(match[1]).push_back('-');
            pin.append(match[2]);
        });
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
