#include "readers/xlsx/cell_reference.h"

#include <algorithm>

namespace wirebrief::xlsx {

std::optional<std::uint64_t> rowNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(c - '0'), kMaxRows + 1);
    }
    return number;
}

ReferenceCheck parseCellReference(std::string_view text, std::uint32_t& column, std::uint32_t& row) {
    std::size_t at = 0;
    std::uint64_t col = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        col = col * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        if (col > kMaxColumns) col = kMaxColumns + 1;  // keep counting without overflow
        ++at;
    }
    const std::optional<std::uint64_t> number = at == 0 ? std::nullopt : rowNumber(text.substr(at));
    if (!number) return ReferenceCheck::Malformed;
    if (col > kMaxColumns || *number == 0 || *number > kMaxRows) return ReferenceCheck::OutOfRange;
    column = static_cast<std::uint32_t>(col);
    row = static_cast<std::uint32_t>(*number);
    return ReferenceCheck::Valid;
}

std::string columnName(std::uint32_t column) {
    std::string name;
    while (column > 0) {
        --column;
        name.insert(name.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return name;
}

}  // namespace wirebrief::xlsx
