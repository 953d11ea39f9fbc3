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

// Room for a section's records, from its size: a line takes some 32 bytes or more, a pin some 8
// (what real netlists and the generated boards show). Capped, so that a hostile section reserves
// nothing much; a table that needs more grows.
std::size_t roomFor(std::string_view section, std::size_t bytesEach) {
    constexpr std::size_t kMostReserved = std::size_t{4} << 20;
    return std::min(section.size() / bytesEach + 1, kMostReserved);
}

}  // namespace

Result<PinNameTable> parseProPinNames(std::string_view content) {
    return guardMemory([&]() -> Result<PinNameTable> {
        PinNameTable table;
        std::string_view section[2];
        if (!findPinSection(content, section)) return table;
        table.reserve(roomFor(section[1], 32), roomFor(section[1], 8));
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
        table.reserve(roomFor(section[1], 32), roomFor(section[1], 8));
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
