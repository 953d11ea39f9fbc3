#pragma once
// Conversions between UTF-8 and the UTF-16 of the Windows API, for the Windows files of base/.

#include <string>
#include <string_view>

namespace wirebrief {

// UTF-16 of a UTF-8 text (a path as the user wrote it); invalid bytes become U+FFFD.
std::wstring wideFromUtf8(std::string_view text);

// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);

}  // namespace wirebrief
