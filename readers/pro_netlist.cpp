#include "readers/pro_netlist.h"

#include <algorithm>

#include "base/out_of_memory.h"
#include "readers/pro_patterns.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

// Calls visit(line) for each trimmed, non-empty, non-comment line of the section body.
template <class Visit>
void forEachBodyLine(std::string_view body, Visit&& visit) {
    forEachPiece(body, '\n', [&](std::string_view piece) {
        const std::string_view line = trimText(piece);
        if (line.empty() || (line[0] == '#' && line.starts_with("######"))) return;
        visit(line);
    });
}

// Room for a section's records, counted: a record is a line, and an item (a pin group or a
// net's entry) holds one `separator` or ends its line. Capped, so that a hostile section reserves
// nothing much; a table that needs more grows.
void reserveFor(std::string_view section, char separator, auto& table) {
    constexpr std::size_t kMostReserved = std::size_t{4} << 20;
    const std::size_t lines = countByte(section, '\n') + 1;
    table.reserve(std::min(lines, kMostReserved), std::min(lines + countByte(section, separator), kMostReserved));
}

}  // namespace

Result<PinNameTable> parseProPinNames(std::string_view content) {
    return guardMemory([&]() -> Result<PinNameTable> {
        PinNameTable table;
        std::string_view section[2];
        if (!findPinSection(content, section)) return table;
        reserveFor(section[1], ':', table);
        forEachBodyLine(section[1], [&](std::string_view line) {
            std::string_view component[3];
            if (!matchComponentLine(line, component)) return;
            table.startComponent(component[1]);
            forEachMatch<PinGroupFinder>(component[2], [&](const std::string_view* group) {
                const std::size_t colon = group[1].find(':');
                if (colon == std::string_view::npos) return;
                table.addPin(group[1].substr(0, colon), group[1].substr(colon + 1));
            });
            table.endComponent();
        });
        return table;
    });
}

Result<NetTable> parseProNets(std::string_view content) {
    return guardMemory([&]() -> Result<NetTable> {
        NetTable table;
        std::string_view section[2];
        if (!findNetSection(content, section)) return table;
        reserveFor(section[1], ',', table);
        forEachBodyLine(section[1], [&](std::string_view line) {
            std::string_view net[3];
            if (!matchNetLine(line, net)) return;
            table.startNet(net[1]);
            forEachPiece(net[2], ',', [&](std::string_view piece) {
                const std::string_view entry = trimText(piece);
                std::string_view match[3];
                if (!entry.empty() && matchEntry(entry, match)) table.addPin(match[1], match[2]);
            });
        });
        return table;
    });
}

}  // namespace wirebrief
