#pragma once
// The shared-string table: the texts that string cells point at by index. Held as one buffer
// with an end offset per entry, so a table of many short strings costs no allocation each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

class SharedStrings {
public:
    std::size_t size() const { return ends_.size(); }
    std::string_view at(std::size_t index) const {
        std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    void append(std::string_view text) {
        text_.append(text);
        ends_.push_back(text_.size());
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// Each entry is its plain text followed by the texts of its rich-text runs (phonetic runs left
// out), with the _xHHHH_ escapes decoded. A part that cannot be read fails with its error; XML
// errors begin with the part's name.
Result<SharedStrings> readSharedStrings(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget);

}  // namespace wirebrief::xlsx
