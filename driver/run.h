#pragma once
// The program: the command line's meaning (options, mode, pre-check), the reading of the tables
// through the mode's schedule (driver/schedule.h), the run report and the output stage, each
// step either going on or ending the run with its exit status.

namespace wirebrief {

// One run of the program with main's arguments (read as UTF-8 texts, base/program_arguments.h);
// returns the exit status. Never throws: where memory runs out, the logger says so and the status
// is 1.
int runWirebrief(int argc, char** argv);

}  // namespace wirebrief
