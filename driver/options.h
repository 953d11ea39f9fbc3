#pragma once
// The command line: eight options, each its own to the parser (m and mode, s and simplified,
// h and help, v and version), combined here into what the run asks of them.

#include <string>
#include <vector>

#include "base/result.h"

namespace wirebrief {

struct Options {
    std::string mode = "auto";   // `mode`, or `m` when `mode` is left at (or set to) "auto"
    bool hideDepopulated = false;  // `simplified` or `s`
    bool help = false;             // `help` or `h`
    bool version = false;          // `version` or `v`
    std::vector<std::string> operands;
};

// Parses the arguments after the program's name; the error is the parser's message.
Result<Options> parseOptions(const std::vector<std::string>& args);

// Writes the usage text to standard output.
void printUsage();

}  // namespace wirebrief
