#include "readers/xlsx/cell_reference.h"

namespace wirebrief::xlsx {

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
    if (at == 0 || at == text.size()) return ReferenceCheck::Malformed;
    std::uint64_t number = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return ReferenceCheck::Malformed;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > kMaxRows) number = kMaxRows + 1;
    }
    if (col > kMaxColumns || number == 0 || number > kMaxRows) return ReferenceCheck::OutOfRange;
    column = static_cast<std::uint32_t>(col);
    row = static_cast<std::uint32_t>(number);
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
