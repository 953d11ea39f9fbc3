#include "readers/xlsx/path_clean.h"

#include <vector>

namespace wirebrief::xlsx {

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view element = path.substr(start, end - start);
        start = end + 1;
        if (element.empty() || element == ".") continue;
        if (element == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!rooted) {
                kept.push_back(element);  // a relative path may climb above its start
            }
            continue;
        }
        kept.push_back(element);
    }
    std::string out = rooted ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return out.empty() ? "." : out;
}

}  // namespace wirebrief::xlsx
