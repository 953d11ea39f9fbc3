#include "driver/run.h"

#include "base/console.h"
#include "driver/content_markers.h"
#include "driver/detect_mode.h"
#include "driver/heap_reserve.h"
#include "driver/input_files.h"
#include "driver/options.h"
#include "driver/paths.h"
#include "driver/run_report.h"
#include "readers/bom.h"
#include "readers/pads_standard.h"
#include "readers/pro_netlist.h"
#include "driver/output_stage.h"

namespace wirebrief {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitOptionError = 2;

// Everything a run holds until the process ends.
struct RunState {
    std::vector<std::string> operands;
    std::string mode;
    std::string variant;
    std::string projectName;
    PartTable parts;
    PinNameTable pinNames;
    NetTable nets;
    InputFiles files;
};

// Warns when the file the pre-check looks at seems to be of the other format.
void runPreCheck(RunState& run) {
    const std::vector<std::string>& ops = run.operands;
    std::string path = ops.front();
    if (fileExtension(path) == ".xlsx" && ops.size() >= 2) path = ops[1];
    if (path.empty()) return;
    const Result<std::string>& content = run.files.read(path);
    if (!content) return;
    if (run.mode == "pro" && looksLikeStandardNetlist(content.value())) {
        writeOut("Warning: Mode forced to 'pro' but file looks like PADS Standard. Results may be incorrect.\n");
    } else if (run.mode == "pads" && looksLikeProNetlist(content.value())) {
        writeOut("Warning: Mode forced to 'pads' but file looks like PADS Pro. Results may be incorrect.\n");
    }
}

// Reads the tables of pads mode; false after the fatal message.
bool readPads(RunState& run) {
    const std::string& path = run.operands.front();
    run.projectName = projectNameFromPath(path);
    const Result<std::string>& content = run.files.read(path);
    if (!content) {
        logLine("PADS Parse Error: " + content.error());
        return false;
    }
    StandardNetlist netlist = parsePadsStandardText(content.value());
    run.parts = std::move(netlist.parts);
    run.pinNames = std::move(netlist.pinNames);
    run.nets = std::move(netlist.nets);
    return true;
}

// Reads the tables of pro mode; returns the exit status of an early end, or -1 to go on.
int readPro(RunState& run) {
    if (run.operands.size() < 2) {
        writeOut("Error: Pro mode requires <bom.xlsx> and <netlist.txt>.\n");
        printUsage();
        return kExitFailure;
    }
    const std::string* bom = nullptr;
    const std::string* netlist = nullptr;
    for (const std::string& operand : run.operands) {
        std::string_view extension = fileExtension(operand);
        if (extension == ".xlsx") bom = &operand;
        if (extension == ".txt" || extension == ".asc") netlist = &operand;
    }
    if (bom == nullptr || netlist == nullptr) {
        writeOut("Error: Must provide both .xlsx and .txt/.asc files for Pro mode.\n");
        return kExitFailure;
    }
    run.projectName = projectNameFromPath(*bom);

    auto parts = parseBOM(*bom);
    if (!parts) {
        logLine("BOM Error: " + parts.error());
        return kExitFailure;
    }
    run.parts = std::move(parts).value();

    const Result<std::string>& content = run.files.read(*netlist);
    if (!content) {
        logLine("SCT Netlist Properties Error: " + content.error());
        return kExitFailure;
    }
    run.pinNames = parseSctNetlistPropertiesText(content.value());
    run.nets = parseSctNetlistConnectivityText(content.value());
    return -1;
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

}  // namespace

int runWirebrief(const std::vector<std::string>& args) {
    auto options = parseOptions(args);
    if (!options) {
        writeErr(options.error() + "\n");
        printUsage();
        return kExitOptionError;
    }
    const Options& opt = options.value();
    if (opt.v || opt.version) {
        writeOut("wirebrief (" WIREBRIEF_VERSION ")\n");
        return kExitOk;
    }

    // The tables live until the process ends and are never freed: taking a large board apart
    // again would only cost time on the way out. (A static keeps them reachable, so leak checkers
    // see no leak.)
    static RunState* const state = new RunState;
    RunState& run = *state;
    run.mode = opt.mode == "auto" ? opt.m : opt.mode;
    if (opt.h || opt.help) {
        printUsage();
        return kExitOk;
    }
    run.operands = opt.operands;
    if (run.operands.empty()) {
        writeOut("Error: No input files provided.\n");
        printUsage();
        return kExitFailure;
    }
    if (run.mode == "auto") {
        auto detected = detectMode(run.operands, run.files);
        if (!detected) {
            writeOut("Auto-detection Error: " + detected.error() + "\n");
            printUsage();
            return kExitFailure;
        }
        run.mode = std::move(detected).value();
    }
    writeOut("Resolved Mode: " + run.mode + "\n");
    runPreCheck(run);
    run.variant = (opt.simplified || opt.s) ? "hide" : "show";
    reserveHeapFor(regularFileBytes(run.operands));

    if (run.mode == "pads") {
        if (!readPads(run)) return kExitFailure;
    } else if (int status = readPro(run); status >= 0) {
        return status;
    }

    // The tables hold copies of what they need: the files' bytes can go.
    run.files.clear();

    PinAssignment assignment(run.parts, run.nets);
    std::vector<std::string> warnings = unmatchedPartWarnings(assignment);
    writeLines(formatRunReport(run.projectName, run.mode, run.parts, run.nets, warnings));
    return runOutputStage(run.parts, run.pinNames, run.nets, std::move(assignment), run.variant, run.projectName);
}

}  // namespace wirebrief
