#pragma once
// The command line of wirebrief-diff: `[options] OLD NEW`, parsed by the project's flag set
// (flag_set.h). Each option has a short and a long name: q and brief, j and json, h and help,
// v and version.

#include <string>
#include <vector>

#include "base/result.h"

namespace wirebrief {

struct DiffOptions {
    bool brief = false;    // only say whether the two differ
    bool json = false;     // the change document in JSON
    bool help = false;
    bool version = false;
    std::vector<std::string> operands;
};

// Parses the arguments after the program's name; the error is the parser's message.
Result<DiffOptions> parseDiffOptions(const std::vector<std::string>& args);

// The usage text.
const char* diffUsage();

}  // namespace wirebrief
