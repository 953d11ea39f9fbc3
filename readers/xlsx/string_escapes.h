#pragma once
// The escapes of SpreadsheetML string values: _xHHHH_ stands for the UTF-16 code unit HHHH.

#include <string>
#include <string_view>

namespace wirebrief::xlsx {

// Appends `text` to `out` with every _xHHHH_ (four hexadecimal digits, either case) replaced by
// its character; a unit that is not a character by itself (half of a surrogate pair) is
// dropped. _x005F_ is the underscore and ends its escape, so _x005F_x0041_ reads as _x0041_.
void appendUnescaped(std::string_view text, std::string& out);

}  // namespace wirebrief::xlsx
