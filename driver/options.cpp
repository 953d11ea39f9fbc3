#include "driver/options.h"

#include "base/console.h"
#include "driver/flag_set.h"

namespace wirebrief {

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options options;
    std::string m = options.mode;
    FlagSet flags;
    flags.addText("m", &m);
    flags.addText("mode", &options.mode);
    flags.addBool("s", "simplified", &options.hideDepopulated);
    flags.addBool("h", "help", &options.help);
    flags.addBool("v", "version", &options.version);
    auto operands = flags.parse(args);
    if (!operands) return fail(operands.error());
    if (options.mode == "auto") options.mode = m;
    options.operands = std::move(operands).value();
    return options;
}

void printUsage() {
    writeOut(
        "Usage: wirebrief [options] <files...>\n"
        "\n"
        "Options:\n"
        "  -h/--help             Show help\n"
        "  -v/--version          Show version\n"
        "  -m/--mode <mode>     Input mode: 'pro', 'pads', or 'auto' (default: auto)\n"
        "  -s/--simplified      Hide depopulated parts from the output\n"
        "\n"
        "Modes:\n"
        "  auto                 Auto-detect format from file contents/extensions\n"
        "  pro                  Requires <bom.xlsx> and <netlist.txt>\n"
        "  pads                Requires a single <netlist.asc>\n");
}

}  // namespace wirebrief
