// The schedule of a pro run (schedule.h): the workbook, the longest read, on one thread; the
// netlist beside it (its pre-check and read, then its pin names beside its nets and their
// order). The readers' failures are reported in the order of the readers: the pre-check's, the
// workbook's, the pin names' (the netlist's own read among them), the nets'.
#include <functional>
#include <optional>

#include "base/out_of_memory.h"
#include "driver/pre_check.h"
#include "driver/schedule.h"
#include "readers/bom.h"
#include "readers/pro_netlist.h"

namespace wirebrief {
namespace {

// What the netlist's side of the run gives.
struct NetlistRead {
    Status preChecked = success();
    std::optional<Result<PinNameTable>> pinNames;
    std::optional<Result<NetTable>> nets;
    std::vector<uint32_t> netOrder;
};

void readNetlist(const std::string& path, InputFiles& files, std::string_view preCheckMode, std::string_view& warning,
                 NetlistRead& read) {
    read.preChecked = guardMemory([&] {
        if (!preCheckMode.empty()) warning = preCheckWarning(preCheckMode, path, files);
        return success();
    });
    if (!read.preChecked) return;
    const Result<FileContent>& content = files.read(path);
    if (!content) {
        read.pinNames.emplace(fail(content.error()));
        return;
    }
    const std::string_view text = content->text();
    const std::function<void()> sections[] = {
        [&] { read.pinNames.emplace(parseProPinNames(text)); },
        [&] {
            read.nets.emplace(guardMemory([&] {
                Result<NetTable> nets = parseProNets(text);
                if (nets) read.netOrder = netsInDocumentOrder(nets.value());
                return nets;
            }));
        },
    };
    runTasks(sections);
}

}  // namespace

TablesRead readProTables(const std::string& bomPath, const std::string& netlistPath, InputFiles& files,
                         std::string_view preCheckMode, std::string_view& warning) {
    std::optional<Result<PartTable>> parts;
    NetlistRead netlist;
    const std::function<void()> steps[] = {
        [&] { parts.emplace(parseBOM(bomPath, xlsx::SheetReading::beside())); },
        [&] { readNetlist(netlistPath, files, preCheckMode, warning, netlist); },
    };
    runTasks(steps);
    if (!netlist.preChecked) return fail("Pre-check Error: " + netlist.preChecked.error());
    if (!*parts) return fail("BOM Error: " + parts->error());
    if (!*netlist.pinNames) return fail("SCT Netlist Properties Error: " + netlist.pinNames->error());
    if (!*netlist.nets) return fail("SCT Netlist Connectivity Error: " + netlist.nets->error());
    TablesRead tables = guardMemory([&]() -> TablesRead {
        std::vector<uint32_t> partOrder = partsInDocumentOrder(parts->value());
        return RunTables{std::move(*parts).value(), std::move(*netlist.pinNames).value(), std::move(*netlist.nets).value(),
                         DocumentOrder{std::move(partOrder), std::move(netlist.netOrder)}};
    });
    if (!tables) return fail("BOM Error: " + tables.error());
    return tables;
}

}  // namespace wirebrief
