#pragma once
// The styles part, as far as cell texts need it: which number format code a cell's style
// applies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

struct CellFormat {
    std::string code;
    bool general = false;  // the General format: a text passes through unchanged
    bool textOnly = false; // exactly "@": a text passes through unchanged
};

class CellStyles {
public:
    // The format code for a cell's style attribute, or nullptr when the cell's text is final:
    // no style (absent or 0), a style index that is not a cell format, or a number format
    // without a code (the language-dependent built-in IDs among them).
    const CellFormat* formatFor(std::optional<std::string_view> styleAttribute) const;

    // Cell format index -> index into codes_, or -1 for no code.
    std::vector<std::int32_t> cellFormats;
    std::vector<CellFormat> codes;
};

// Reads the number formats and the cell formats. A custom number format wins over the built-in
// code of its ID, and its formatCode16 attribute (when present and not empty) over formatCode.
Result<CellStyles> readStyles(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget);

}  // namespace wirebrief::xlsx
