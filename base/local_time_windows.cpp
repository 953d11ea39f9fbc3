#include "base/local_time.h"

#include <windows.h>

#include <cstdio>

namespace wirebrief {

std::size_t formatLocalTimeStamp(char* out) {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    const int length = std::snprintf(out, kLocalTimeStampBytes, "%04u/%02u/%02u %02u:%02u:%02u ", local.wYear, local.wMonth,
                                     local.wDay, local.wHour, local.wMinute, local.wSecond);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace wirebrief
