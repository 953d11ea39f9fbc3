#include "driver/options.h"

#include "base/console.h"
#include "driver/flag_set.h"

namespace wirebrief {

Result<Options> parseOptions(const std::vector<std::string>& args) {
    std::string m, mode;
    bool simplified = false, s = false, h = false, help = false, v = false, version = false;
    FlagSet flags;
    flags.addText("m", "auto", &m);
    flags.addText("mode", "auto", &mode);
    flags.addBool("simplified", false, &simplified);
    flags.addBool("s", false, &s);
    flags.addBool("h", false, &h);
    flags.addBool("help", false, &help);
    flags.addBool("v", false, &v);
    flags.addBool("version", false, &version);

    auto operands = flags.parse(args);
    if (!operands) return fail(operands.error());
    Options options;
    options.mode = mode == "auto" ? m : mode;
    options.hideDepopulated = simplified || s;
    options.help = help || h;
    options.version = version || v;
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
