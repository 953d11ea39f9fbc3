#include "driver/options.h"

#include "base/console.h"
#include "driver/flag_set.h"

namespace wirebrief {

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options options;
    FlagSet flags;
    const std::string modeHelp =
        "Input mode: 'pro' (BOM + Netlist), 'pads' (Single .asc file), or 'auto' (Auto-detect)";
    flags.addText("m", "auto", modeHelp, &options.m);
    flags.addText("mode", "auto", modeHelp, &options.mode);
    flags.addBool("simplified", false, "Hide depopulated parts from the output", &options.simplified);
    flags.addBool("s", false, "Hide depopulated parts (short)", &options.s);
    flags.addBool("h", false, "Show help", &options.h);
    flags.addBool("help", false, "Show help", &options.help);
    flags.addBool("v", false, "Show version", &options.v);
    flags.addBool("version", false, "Show version", &options.version);

    auto operands = flags.parse(args);
    if (!operands) return fail(operands.error());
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
