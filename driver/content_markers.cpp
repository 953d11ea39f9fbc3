#include "driver/content_markers.h"

namespace wirebrief {

bool looksLikeProNetlist(std::string_view content) {
    return content.find("BEGIN_COMPPINS") != std::string_view::npos ||
           content.find("BEGIN_NETS") != std::string_view::npos;
}

bool looksLikeStandardNetlist(std::string_view content) {
    return content.find("*MISC*") != std::string_view::npos || content.find("*NET*") != std::string_view::npos;
}

}  // namespace wirebrief
