#include "readers/xlsx/path_clean.h"

#include <vector>

#include "readers/text_ops.h"

namespace wirebrief::xlsx {

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> kept;
    forEachPiece(path, '/', [&](std::string_view element) {
        if (element.empty() || element == ".") return;
        if (element != "..") kept.push_back(element);
        else if (!kept.empty() && kept.back() != "..") kept.pop_back();
        else if (!rooted) kept.push_back(element);  // a relative path may climb above its start
    });
    std::string out = rooted ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return out.empty() ? "." : out;
}

}  // namespace wirebrief::xlsx
