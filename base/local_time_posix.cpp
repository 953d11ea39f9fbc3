#include "base/local_time.h"

#include <ctime>

namespace wirebrief {

std::size_t formatLocalTimeStamp(char* out) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::strftime(out, kLocalTimeStampBytes, "%Y/%m/%d %H:%M:%S ", &local);
}

}  // namespace wirebrief
