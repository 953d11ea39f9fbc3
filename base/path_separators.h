#pragma once
// The characters that separate the directories of a path on this system.

#include <string_view>

namespace wirebrief {

// "/" on POSIX; "/" and "\" on Windows.
std::string_view directorySeparators();

}  // namespace wirebrief
