#include "readers/pro_netlist.h"

#include <algorithm>

#include "base/out_of_memory.h"
#include "readers/pro_patterns.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

// The table of the first section that `findSection` finds: readLine(table, line) for each trimmed,
// non-empty, non-comment line of its body. Room for the records is counted first: a record is a
// line, and an item (a pin group or a net's entry) holds one `separator` or ends its line. Capped,
// so that a hostile section reserves nothing much; a table that needs more grows.
template <class Table, class ReadLine>
Result<Table> readSection(std::string_view content, bool (*findSection)(std::string_view, std::string_view*),
                          char separator, ReadLine&& readLine) {
    return guardMemory([&]() -> Result<Table> {
        Table table;
        std::string_view section[2];
        if (!findSection(content, section)) return table;
        constexpr std::size_t kMostReserved = std::size_t{4} << 20;
        const std::size_t lines = countByte(section[1], '\n') + 1;
        const std::size_t items = lines + countByte(section[1], separator);
        table.reserve(std::min(lines, kMostReserved), std::min(items, kMostReserved));
        forEachPiece(section[1], '\n', [&](std::string_view piece) {
            const std::string_view line = trimText(piece);
            if (line.empty() || (line[0] == '#' && line.starts_with("######"))) return;
            readLine(table, line);
        });
        return table;
    });
}

}  // namespace

Result<PinNameTable> parseProPinNames(std::string_view content) {
    return readSection<PinNameTable>(content, findPinSection, ':', [](PinNameTable& table, std::string_view line) {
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
}

Result<NetTable> parseProNets(std::string_view content) {
    return readSection<NetTable>(content, findNetSection, ',', [](NetTable& table, std::string_view line) {
        std::string_view net[3];
        if (!matchNetLine(line, net)) return;
        table.startNet(net[1]);
        forEachPiece(net[2], ',', [&](std::string_view piece) {
            const std::string_view entry = trimText(piece);
            std::string_view match[3];
            if (!entry.empty() && matchEntry(entry, match)) table.addPin(match[1], match[2]);
        });
    });
}

}  // namespace wirebrief
