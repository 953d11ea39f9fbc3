#pragma once
// Names inside error texts, quoted so that a name from a hostile file cannot break a message.

#include <string>
#include <string_view>

namespace wirebrief {

// The text in double quotes, with a backslash before '"' and '\' and \xHH for control bytes.
std::string quoted(std::string_view text);

}  // namespace wirebrief
