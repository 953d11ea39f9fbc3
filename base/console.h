#pragma once
// The two streams of a run. Every line is written with one system call as it is produced:
// nothing is held in a buffer, so lines of both streams keep their order on a shared terminal.

#include <initializer_list>
#include <string_view>

namespace wirebrief {

// Writes text to standard output as it is.
void writeOut(std::string_view text);

// Writes text to standard error as it is.
void writeErr(std::string_view text);

// The logger: one line on standard error, "YYYY/MM/DD HH:MM:SS message", with a line break
// added unless the message ends with one. The message is given in pieces, written one after
// another; the line allocates nothing, so it can report that memory ran out.
void logLine(std::initializer_list<std::string_view> message);

}  // namespace wirebrief
