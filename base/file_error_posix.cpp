#include "base/file_error.h"

#include <cstring>

namespace wirebrief {

std::string fileErrorText(const char* operation, const std::string& path, int errnum) {
    std::string reason = std::strerror(errnum);
    for (char& c : reason) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return std::string(operation) + " " + path + ": " + reason;
}

}  // namespace wirebrief
