#pragma once
// The arguments a program was started with.

#include <string>
#include <vector>

namespace wirebrief {

// The arguments after the program's name, as UTF-8 texts. On POSIX they are main's `argv` as
// they are; on Windows they are read from the wide command line, whatever the code page.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace wirebrief
