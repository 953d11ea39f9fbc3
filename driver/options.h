#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace wirebrief {

// The eight options of the command line, as the parser leaves them; the pairs are combined by
// the run (mode over m, simplified or s, help or h, version or v).
struct Options {
    std::string m;
    std::string mode;
    bool simplified = false;
    bool s = false;
    bool h = false;
    bool help = false;
    bool v = false;
    bool version = false;
    std::vector<std::string> operands;
};

// Parses the arguments after the program's name; the error is the parser's message.
Result<Options> parseOptions(const std::vector<std::string>& args);

// Writes the usage text to standard output.
void printUsage();

}  // namespace wirebrief
