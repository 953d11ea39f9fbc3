#pragma once

namespace wirebrief {

// One run of wirebrief-diff with main's arguments (read as UTF-8 texts, base/program_arguments.h); returns the exit status, as
// diff(1) does: 0 when the two documents describe the same board, 1 when they differ, 2 on
// trouble (an option error, a file that cannot be read or is not a brief, memory that ran out),
// which is reported on standard error as "wirebrief-diff: " and the reason, with nothing on
// standard output. Never throws.
int runWirebriefDiff(int argc, char** argv);

}  // namespace wirebrief
