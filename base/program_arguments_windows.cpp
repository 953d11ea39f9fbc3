/*
 * Has the system split the wide command line, and ignores main's own parameters.
 */
#include "base/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "base/windows_text.h"

namespace wirebrief {

std::vector<std::string> programArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    // Each argument is converted before LocalFree releases the array and its texts together.
    for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace wirebrief
