#include "driver/run.h"

#include <functional>
#include <mutex>
#include <new>
#include <optional>

#include "base/console.h"
#include "base/out_of_memory.h"
#include "base/parallel.h"
#include "driver/content_markers.h"
#include "driver/detect_mode.h"
#include "driver/input_files.h"
#include "driver/options.h"
#include "driver/output_stage.h"
#include "driver/paths.h"
#include "driver/run_report.h"
#include "readers/bom.h"
#include "readers/pro_netlist.h"
#include "readers/standard_netlist.h"
#include "schematic/key_order.h"

namespace wirebrief {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitOptionError = 2;

// A step of the run either goes on (nothing) or ends the run with this exit status.
using Ending = std::optional<int>;
constexpr Ending kGoOn = std::nullopt;

// Everything a run holds until the process ends.
struct RunState {
    std::vector<std::string> operands;
    std::string mode;
    Variant variant = Variant::Show;
    std::string projectName;
    InputFiles files;  // the tables view into these bytes
    std::optional<PartTable> parts;
    std::optional<PinNameTable> pinNames;
    std::optional<NetTable> nets;
    std::optional<std::vector<uint32_t>> netsInKeyOrder;  // sorted by the nets reader, where it could
    // What the logger names if memory runs out: the current step's prefix.
    std::string_view stage = "Run Error: ";
};

Ending resolveMode(RunState& run) {
    if (run.mode != "auto") return kGoOn;
    run.stage = "Auto-detection Error: ";
    auto detected = detectMode(run.operands, run.files);
    if (!detected) {
        writeOut("Auto-detection Error: " + detected.error() + "\n");
        printUsage();
        return kExitFailure;
    }
    run.mode = std::move(detected).value();
    return kGoOn;
}

// The file the pre-check looks at.
std::string preCheckPath(const RunState& run) {
    const std::vector<std::string>& ops = run.operands;
    return fileExtension(ops.front()) == ".xlsx" && ops.size() >= 2 ? ops[1] : ops.front();
}

// The warning when the file the pre-check looks at seems to be of the other format, or nothing.
std::string_view preCheckWarning(RunState& run) {
    const std::string path = preCheckPath(run);
    if (path.empty()) return {};
    const Result<FileContent>& content = run.files.read(path);
    if (!content) return {};
    if (run.mode == "pro" && looksLikeStandardNetlist(content->text())) {
        return "Warning: Mode forced to 'pro' but file looks like PADS Standard. Results may be incorrect.\n";
    }
    if (run.mode == "pads" && looksLikeProNetlist(content->text())) {
        return "Warning: Mode forced to 'pads' but file looks like PADS Pro. Results may be incorrect.\n";
    }
    return {};
}

void runPreCheck(RunState& run) {
    if (const std::string_view warning = preCheckWarning(run); !warning.empty()) writeOut(warning);
}

// The tables of pads mode, from the first operand.
Ending readPads(RunState& run) {
    run.stage = "PADS Parse Error: ";
    const std::string& path = run.operands.front();
    run.projectName = projectNameFromPath(path);
    const Result<FileContent>& content = run.files.read(path);
    if (!content) {
        logLine({"PADS Parse Error: ", content.error()});
        return kExitFailure;
    }
    auto netlist = parseStandardNetlist(content->text());
    if (!netlist) {
        logLine({"PADS Parse Error: ", netlist.error()});
        return kExitFailure;
    }
    run.parts.emplace(std::move(netlist->Parts));
    run.pinNames.emplace();
    run.nets.emplace(std::move(netlist->Nets));
    run.netsInKeyOrder = std::move(netlist->NetsInKeyOrder);
    return kGoOn;
}

// The tables of pro mode: the workbook, the pin names and the nets are read at the same time;
// their failures are reported in that order.
//
// The pre-check has not run yet: where it looks at the netlist, it runs beside the workbook read
// too, as the first look at the netlist, else first. (The XL pro board's 35 MB netlist is read
// and scanned off the workbook's path: 2,364 -> 2,282 ms, medians of 11 runs taken in turn.)
Ending readPro(RunState& run) {
    if (run.operands.size() < 2) {
        runPreCheck(run);
        writeOut("Error: Pro mode requires <bom.xlsx> and <netlist.txt>.\n");
        printUsage();
        return kExitFailure;
    }
    const std::string* bom = nullptr;
    const std::string* netlist = nullptr;
    for (const std::string& operand : run.operands) {
        const std::string_view extension = fileExtension(operand);
        if (extension == ".xlsx") bom = &operand;
        if (extension == ".txt" || extension == ".asc") netlist = &operand;
    }
    if (bom == nullptr || netlist == nullptr) {
        runPreCheck(run);
        writeOut("Error: Must provide both .xlsx and .txt/.asc files for Pro mode.\n");
        return kExitFailure;
    }
    run.projectName = projectNameFromPath(*bom);
    const bool preCheckBeside = preCheckPath(run) == *netlist;
    if (!preCheckBeside) runPreCheck(run);

    // Whichever netlist task comes first reads the netlist (and looks at it for the pre-check);
    // the other waits for it.
    run.stage = "BOM Error: ";
    std::once_flag netlistRead;
    const Result<FileContent>* content = nullptr;
    std::string_view warning;
    bool preCheckOutOfMemory = false;
    // The netlist's bytes; nothing when the pre-check ran out of memory.
    auto netlistText = [&]() -> const FileContent* {
        std::call_once(netlistRead, [&] {
            if (preCheckBeside) {
                try {
                    warning = preCheckWarning(run);
                } catch (const std::bad_alloc&) {
                    preCheckOutOfMemory = true;  // reported as the pre-check's, once the tasks are done
                    return;
                }
            }
            content = &run.files.read(*netlist);
        });
        return content != nullptr && *content ? &content->value() : nullptr;
    };
    std::optional<Result<PartTable>> parts;
    std::optional<Result<PinNameTable>> pinNames;
    std::optional<Result<NetTable>> nets;
    const std::function<void()> tasks[] = {
        [&] { parts.emplace(parseBOM(*bom)); },
        [&] {
            if (const FileContent* text = netlistText()) pinNames.emplace(parseProPinNames(text->text()));
        },
        [&] {
            if (const FileContent* text = netlistText()) nets.emplace(parseProNets(text->text()));
            // The nets go in key order here, off the workbook's path. Short of memory, the pin
            // assignment sorts them instead, and fails as it did.
            if (nets && *nets) run.netsInKeyOrder = keyOrderPermutationIfRoom(nets->value().names());
        },
    };
    runTasks(tasks);
    if (preCheckOutOfMemory) {
        run.stage = "Pre-check Error: ";
        throw std::bad_alloc();
    }
    if (!warning.empty()) writeOut(warning);

    if (!*parts) {
        logLine({"BOM Error: ", parts->error()});
        return kExitFailure;
    }
    const std::string_view failed = !*content ? content->error() : !*pinNames ? pinNames->error() : std::string_view();
    if (!failed.empty()) {
        logLine({"SCT Netlist Properties Error: ", failed});
        return kExitFailure;
    }
    if (!*nets) {
        logLine({"SCT Netlist Connectivity Error: ", nets->error()});
        return kExitFailure;
    }
    run.parts.emplace(std::move(*parts).value());
    run.pinNames.emplace(std::move(*pinNames).value());
    run.nets.emplace(std::move(*nets).value());
    return kGoOn;
}

// Writes a text of several lines one line at a time.
void writeLines(std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        end = end == std::string_view::npos ? text.size() : end + 1;
        writeOut(text.substr(0, end));
        text.remove_prefix(end);
    }
}

int run(const std::vector<std::string>& args, RunState& run) {
    run.stage = "Options Error: ";
    auto options = parseOptions(args);
    if (!options) {
        writeErr(options.error() + "\n");
        printUsage();
        return kExitOptionError;
    }
    const Options& opt = options.value();
    if (opt.version) {
        writeOut("wirebrief (" WIREBRIEF_VERSION ")\n");
        return kExitOk;
    }
    if (opt.help) {
        printUsage();
        return kExitOk;
    }
    run.mode = opt.mode;
    run.operands = opt.operands;
    if (run.operands.empty()) {
        writeOut("Error: No input files provided.\n");
        printUsage();
        return kExitFailure;
    }
    if (Ending end = resolveMode(run)) return *end;
    writeOut("Resolved Mode: " + run.mode + "\n");
    run.stage = "Pre-check Error: ";
    if (run.mode != "pro") runPreCheck(run);  // pro mode: readPro runs it
    run.variant = opt.hideDepopulated ? Variant::Hide : Variant::Show;

    if (Ending end = run.mode == "pads" ? readPads(run) : readPro(run)) return *end;

    run.stage = "Run Report Error: ";
    PinAssignment assignment(*run.parts, *run.nets, std::move(run.netsInKeyOrder));
    writeLines(formatRunReport(run.projectName, run.mode, run.parts->size(), run.nets->size(),
                               unmatchedPartWarnings(*run.parts, assignment)));
    run.stage = run.variant == Variant::Hide ? "YAML Error for variant hide: " : "YAML Error for variant show: ";
    return runOutputStage(*run.parts, *run.pinNames, *run.nets, std::move(assignment), run.variant, run.projectName);
}

}  // namespace

int runWirebrief(std::span<char* const> args) {
    // The tables live until the process ends and are never taken apart: that would only cost
    // time on the way out. (A static keeps them reachable, so leak checkers see no leak.)
    static RunState* state = nullptr;
    try {
        state = new RunState;
        return run(std::vector<std::string>(args.begin(), args.end()), *state);
    } catch (const std::bad_alloc&) {
        logLine({state != nullptr ? state->stage : "Run Error: ", kOutOfMemory});
        return kExitFailure;
    }
}

}  // namespace wirebrief
