#pragma once
// A text as the option parser's messages quote it ("%q"): printable and unambiguous on a
// terminal whatever bytes the user gave.

#include <string>
#include <string_view>

namespace wirebrief {

// The text in double quotes, with a backslash before '"' and '\', and an escape for every
// character that is not printable (\n, \t, ..., \xHH for other control characters and bytes that
// are not valid UTF-8, \uHHHH or \UHHHHHHHH beyond ASCII).
std::string quoteText(std::string_view text);

}  // namespace wirebrief
