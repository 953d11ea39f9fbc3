#pragma once

#include <string>
#include <vector>

namespace wirebrief {

// One run of the program with the arguments after its name; returns the exit status.
int runWirebrief(const std::vector<std::string>& args);

}  // namespace wirebrief
