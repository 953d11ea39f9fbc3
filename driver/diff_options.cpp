#include "driver/diff_options.h"

#include "driver/flag_set.h"

namespace wirebrief {

Result<DiffOptions> parseDiffOptions(const std::vector<std::string>& args) {
    bool q = false, brief = false, j = false, json = false, h = false, help = false, v = false, version = false;
    FlagSet flags;
    flags.addBool("q", false, &q);
    flags.addBool("brief", false, &brief);
    flags.addBool("j", false, &j);
    flags.addBool("json", false, &json);
    flags.addBool("h", false, &h);
    flags.addBool("help", false, &help);
    flags.addBool("v", false, &v);
    flags.addBool("version", false, &version);
    auto operands = flags.parse(args);
    if (!operands) return fail(operands.error());
    DiffOptions options;
    options.brief = q || brief;
    options.json = j || json;
    options.help = h || help;
    options.version = v || version;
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
