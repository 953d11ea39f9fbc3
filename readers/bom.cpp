#include "readers/bom.h"

#include <array>
#include <optional>

#include "base/out_of_memory.h"
#include "readers/text_ops.h"
#include "readers/xlsx/workbook.h"

namespace wirebrief {
namespace {

// The columns that a BOM has, found by the trimmed text of their header cell.
enum Column : std::size_t { kReference, kDescription, kPartNumber, kDepop, kInternalId, kColumnCount };

constexpr std::array<std::string_view, kColumnCount> kHeaders = {
    "Ref Designator", "Description", "Part Number", "DEPOP", "Internal ID"};

// Builds the table while the sheet streams past: the first row names the columns, every later
// row is one part. Only the five columns are ever turned into texts.
class BomBuilder : public xlsx::RowSink {
public:
    const xlsx::ColumnSelection& selection() const override { return selection_; }
    bool selectionSettled() const override { return headerDone_; }

    void cell(std::uint32_t column, std::string_view text) override {
        if (!headerDone_) {
            // Left to right, so a header that occurs twice ends at its rightmost column.
            std::string_view header = trimText(text);
            for (std::size_t i = 0; i < kColumnCount; ++i) {
                if (header == kHeaders[i]) positions_[i] = column;
            }
            return;
        }
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            if (positions_[i] == column) texts_[i].assign(text);
        }
    }

    Status endRow(std::uint32_t position, std::uint32_t length) override {
        sawRow_ = true;
        if (!headerDone_) {
            // The header is the sheet's first row; when that row is blank, no column has a name.
            if (position != 1) positions_.fill(std::nullopt);
            headerDone_ = true;
            selection_.all = false;
            if (positions_[kReference]) {
                for (const auto& at : positions_) {
                    if (at) selection_.columns.push_back(*at);
                }
            }
            if (position == 1) return success();
        }
        addPart(length);
        for (std::string& text : texts_) text.clear();
        return success();
    }

    bool sawRow() const { return sawRow_; }
    PartTable take() { return std::move(table_); }

private:
    bool reaches(Column column, std::uint32_t length) const {
        return positions_[column] && *positions_[column] < length;
    }

    void addPart(std::uint32_t length) {
        if (!reaches(kReference, length)) return;
        const std::string_view reference = trimText(texts_[kReference]);
        if (reference.empty()) return;
        // The cell texts live until the next row: the table keeps copies.
        Arena& arena = table_.arena();
        PartAttributes attributes;
        if (reaches(kDescription, length)) attributes.Description = arena.copy(trimText(texts_[kDescription]));
        if (reaches(kPartNumber, length)) attributes.PartNumber = arena.copy(trimText(texts_[kPartNumber]));
        if (reaches(kDepop, length)) attributes.Depop = isTrueText(texts_[kDepop]);
        if (reaches(kInternalId, length)) attributes.InternalID = arena.copy(trimText(texts_[kInternalId]));
        // A later row replaces an earlier one of the same reference whole.
        const uint32_t known = table_.find(reference);
        table_.set(known != TextIndex::kNone ? table_.designator(known) : arena.copy(reference), attributes);
    }

    xlsx::ColumnSelection selection_;  // every column until the header row is read
    bool headerDone_ = false;
    bool sawRow_ = false;
    std::array<std::optional<std::uint32_t>, kColumnCount> positions_;
    std::array<std::string, kColumnCount> texts_;
    PartTable table_;
};

Result<PartTable> readTable(Result<std::unique_ptr<xlsx::Workbook>> opened, const xlsx::SheetReading& reading) {
    if (!opened) return fail(opened.error());
    xlsx::Workbook& workbook = *opened.value();

    std::vector<std::string> sheets = workbook.sheetNames();
    std::string sheet = sheets.empty() ? std::string() : sheets.front();
    BomBuilder builder;
    Status read = workbook.readRows(sheet, builder, reading);
    if (!read) return fail(read.error());
    if (!builder.sawRow()) return fail("empty BOM file");
    return builder.take();
}

}  // namespace

Result<PartTable> parseBOM(const std::string& path, const xlsx::SheetReading& reading) {
    return guardMemory([&] { return readTable(xlsx::Workbook::open(path), reading); });
}

Result<PartTable> parseBOMBytes(std::string_view bytes, const xlsx::SheetReading& reading) {
    return guardMemory([&] { return readTable(xlsx::Workbook::openBytes(bytes), reading); });
}

}  // namespace wirebrief
