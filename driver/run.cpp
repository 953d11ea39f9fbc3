#include "driver/run.h"

#include <new>
#include <optional>

#include "base/console.h"
#include "base/out_of_memory.h"
#include "base/program_arguments.h"
#include "driver/detect_mode.h"
#include "driver/input_files.h"
#include "driver/options.h"
#include "driver/output_stage.h"
#include "driver/paths.h"
#include "driver/pre_check.h"
#include "driver/run_report.h"
#include "driver/schedule.h"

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
    std::optional<RunTables> tables;
    // What the logger names if memory runs out: the current step's prefix.
    std::string_view stage = "Run Error: ";
};

// Prints the message and the usage text: the run fails.
int failWithUsage(std::string_view message) {
    writeOut(message);
    printUsage();
    return kExitFailure;
}

Ending resolveMode(RunState& run) {
    if (run.mode != "auto") return kGoOn;
    run.stage = "Auto-detection Error: ";
    auto detected = detectMode(run.operands, run.files);
    if (!detected) return failWithUsage("Auto-detection Error: " + detected.error() + "\n");
    run.mode = std::move(detected).value();
    return kGoOn;
}

void runPreCheck(RunState& run) {
    run.stage = "Pre-check Error: ";
    const std::string_view warning = preCheckWarning(run.mode, preCheckPath(run.operands), run.files);
    if (!warning.empty()) writeOut(warning);
}

// Ends the run when a mode's reading failed; else keeps its tables.
Ending keepTables(RunState& run, TablesRead read) {
    if (!read) {
        logLine({read.error()});
        return kExitFailure;
    }
    run.tables.emplace(std::move(read).value());
    return kGoOn;
}

// The tables of pads mode, from the first operand.
Ending readPads(RunState& run) {
    runPreCheck(run);
    run.stage = "PADS Parse Error: ";
    const std::string& path = run.operands.front();
    run.projectName = projectNameFromPath(path);
    const Result<FileContent>& content = run.files.read(path);
    if (!content) {
        logLine({"PADS Parse Error: ", content.error()});
        return kExitFailure;
    }
    return keepTables(run, readPadsTables(content->text()));
}

// The tables of pro mode. Where the pre-check looks at the netlist, it is the netlist's first
// look, beside the workbook's read; else it comes first.
Ending readPro(RunState& run) {
    const ProOperands operands = proOperands(run.operands);
    if (run.operands.size() < 2) {
        runPreCheck(run);
        return failWithUsage("Error: Pro mode requires <bom.xlsx> and <netlist.txt>.\n");
    }
    if (operands.bom == nullptr || operands.netlist == nullptr) {
        runPreCheck(run);
        writeOut("Error: Must provide both .xlsx and .txt/.asc files for Pro mode.\n");
        return kExitFailure;
    }
    run.projectName = projectNameFromPath(*operands.bom);
    const bool preCheckBeside = preCheckPath(run.operands) == *operands.netlist;
    if (!preCheckBeside) runPreCheck(run);
    run.stage = "BOM Error: ";
    std::string_view warning;
    TablesRead read = readProTables(*operands.bom, *operands.netlist, run.files,
                                    preCheckBeside ? std::string_view(run.mode) : std::string_view(), warning);
    if (!warning.empty()) writeOut(warning);
    return keepTables(run, std::move(read));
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

// The options' answer, or the operands and mode of a run that goes on.
Ending takeOptions(const std::vector<std::string>& args, RunState& run) {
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
    run.variant = opt.hideDepopulated ? Variant::Hide : Variant::Show;
    if (run.operands.empty()) return failWithUsage("Error: No input files provided.\n");
    return kGoOn;
}

int run(const std::vector<std::string>& args, RunState& run) {
    if (Ending end = takeOptions(args, run)) return *end;
    if (Ending end = resolveMode(run)) return *end;
    writeOut("Resolved Mode: " + run.mode + "\n");
    if (Ending end = run.mode == "pads" ? readPads(run) : readPro(run)) return *end;

    RunTables& tables = *run.tables;
    run.stage = "Run Report Error: ";
    PinAssignment assignment(tables.Parts, tables.Nets, tables.Order.Nets, stepLoop());
    writeLines(formatRunReport(run.projectName, run.mode, tables.Parts.size(), tables.Nets.size(),
                               unmatchedPartWarnings(tables.Parts, assignment)));
    run.stage = run.variant == Variant::Hide ? "YAML Error for variant hide: " : "YAML Error for variant show: ";
    return runOutputStage(tables, std::move(assignment), run.variant, run.projectName, stepLoop());
}

}  // namespace

int runWirebrief(int argc, char** argv) {
    // The tables live until the process ends and are never taken apart: that would only cost
    // time on the way out. (A static keeps them reachable, so leak checkers see no leak.)
    static RunState* state = nullptr;
    try {
        state = new RunState;
        return run(programArguments(argc, argv), *state);
    } catch (const std::bad_alloc&) {
        logLine({state != nullptr ? state->stage : "Run Error: ", kOutOfMemory});
        return kExitFailure;
    }
}

}  // namespace wirebrief
