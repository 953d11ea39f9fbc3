#include "driver/content_markers.h"

namespace wirebrief {
namespace {

// Whether the content holds `common` followed by `one` or by `other`: both markers in one pass.
bool holdsEither(std::string_view content, std::string_view common, std::string_view one, std::string_view other) {
    for (std::size_t at = content.find(common); at != std::string_view::npos; at = content.find(common, at + 1)) {
        const std::string_view rest = content.substr(at + common.size());
        if (rest.starts_with(one) || rest.starts_with(other)) return true;
    }
    return false;
}

}  // namespace

bool looksLikeProNetlist(std::string_view content) { return holdsEither(content, "BEGIN_", "COMPPINS", "NETS"); }

bool looksLikeStandardNetlist(std::string_view content) { return holdsEither(content, "*", "MISC*", "NET*"); }

}  // namespace wirebrief
