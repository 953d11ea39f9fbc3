/*
 * Copies the arguments into strings, starting at 1 to skip the program's name.
 */
#include "base/program_arguments.h"

namespace wirebrief {

std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

}  // namespace wirebrief
