// The schedule of a pads run (schedule.h): the parts and the nets are two reads of the same bytes,
// each put in document order as soon as it is read.
#include <functional>
#include <optional>

#include "base/out_of_memory.h"
#include "driver/schedule.h"
#include "readers/standard_netlist.h"

namespace wirebrief {

TablesRead readPadsTables(std::string_view content) {
    TablesRead read = guardMemory([&]() -> TablesRead {
        std::optional<PartTable> parts;
        std::optional<NetTable> nets;
        DocumentOrder order;
        const std::function<void()> steps[] = {
            [&] {
                parts.emplace(readStandardParts(content));
                order.Parts = partsInDocumentOrder(*parts);
            },
            [&] {
                nets.emplace(readStandardNets(content));
                order.Nets = netsInDocumentOrder(*nets);
            },
        };
        runTasks(steps);
        return RunTables{std::move(*parts), PinNameTable(), std::move(*nets), std::move(order)};
    });
    if (!read) return fail("PADS Parse Error: " + read.error());
    return read;
}

}  // namespace wirebrief
