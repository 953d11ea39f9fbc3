#pragma once
// The shared-string table: the texts that string cells point at by index. The texts lie one
// after another in blocks that never move, with an index of fixed-size pieces, so the table
// grows without copying and without a buffer that doubles: what it holds (capacity included)
// is counted against the workbook's memory budget as it grows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/xml_fast_path.h"
#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

class SharedStrings {
public:
    std::size_t size() const { return count_; }

    // index < size().
    std::string_view at(std::size_t index) const {
        const Entry& entry = entryAt(index);
        std::uint32_t begin = 0;
        if (index > 0) {
            const Entry& previous = entryAt(index - 1);
            if (previous.block == entry.block) begin = previous.end;
        }
        return std::string_view(blocks_[entry.block].get() + begin, entry.end - begin);
    }

    // Appends a text of at most kMaxTextBytes. False, with nothing appended, when the memory it
    // would take passes the budget.
    bool append(std::string_view text, MemoryBudget& budget);

private:
    // Texts share blocks of this size; a longer one has a block of its own.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    // Entries per piece of the index.
    static constexpr std::size_t kIndexShift = 16;
    static constexpr std::size_t kIndexPiece = std::size_t{1} << kIndexShift;

    struct Entry {
        std::uint32_t block;  // where the text lies
        std::uint32_t end;    // its end in the block; it begins where the entry before ends, in the same block
    };

    const Entry& entryAt(std::size_t index) const {
        return index_[index >> kIndexShift][index & (kIndexPiece - 1)];
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<Entry[]>> index_;
    std::size_t count_ = 0;
    std::size_t used_ = 0;      // of the last block
    std::size_t capacity_ = 0;  // of the last block
};

// Each entry is its plain text followed by the texts of its rich-text runs (phonetic runs left
// out), with the _xHHHH_ escapes decoded. A part that cannot be read fails with its error; XML
// errors begin with the part's name. Both readers, and every way of reading (its data inflated
// ahead or not), give the same table or error.
Result<SharedStrings> readSharedStrings(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget,
                                        XmlReader reader = XmlReader::FastPath, const SheetReading& reading = {});

}  // namespace wirebrief::xlsx
