#include "driver/diff_options.h"

#include "driver/flag_set.h"

namespace wirebrief {

Result<DiffOptions> parseDiffOptions(const std::vector<std::string>& args) {
    DiffOptions options;
    FlagSet flags;
    flags.addBool("q", "brief", &options.brief);
    flags.addBool("j", "json", &options.json);
    flags.addBool("h", "help", &options.help);
    flags.addBool("v", "version", &options.version);
    auto operands = flags.parse(args);
    if (!operands) return fail(operands.error());
    options.operands = std::move(operands).value();
    return options;
}

const char* diffUsage() {
    return "Usage: wirebrief-diff [options] OLD NEW\n"
           "\n"
           "Compares two documents written by wirebrief and prints what changed from OLD to NEW:\n"
           "components added, removed and changed, swapped pins, nets added, removed, renamed\n"
           "and changed, with a summary of counts first.\n"
           "\n"
           "Options:\n"
           "  -q/--brief           Only say whether the two differ\n"
           "  -j/--json            Print the change document as JSON\n"
           "  -h/--help            Show help\n"
           "  -v/--version         Show version\n"
           "\n"
           "Exit status: 0 when both describe the same board, 1 when they differ, 2 on trouble.\n";
}

}  // namespace wirebrief
