#pragma once

#include <span>

namespace wirebrief {

// One run of the program with the arguments after its name; returns the exit status. Never
// throws: where memory runs out, the logger says so and the status is 1.
int runWirebrief(std::span<char* const> args);

}  // namespace wirebrief
