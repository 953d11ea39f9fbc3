#include "readers/xlsx/sheet_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "readers/xlsx/cell_reference.h"
#include "readers/xlsx/limits.h"
#include "base/quoted.h"
#include "readers/xlsx/string_escapes.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

// Element depths inside a worksheet part.
constexpr unsigned kDataDepth = 2;    // worksheet > sheetData
constexpr unsigned kRowDepth = 3;     // > row
constexpr unsigned kCellDepth = 4;    // > c
constexpr unsigned kValueDepth = 5;   // > v, f, is
constexpr unsigned kInlineDepth = 6;  // is > t, r, rPh
constexpr unsigned kRunDepth = 7;     // r > t

// What a cell's text is needed for.
enum class Interest {
    Skip,      // nothing: it cannot change what the sink sees
    Presence,  // only whether it enters the row (it may make a selected column reached)
    Text,      // its text, for a selected column
};

// What a stretch's rows hand the sink, recorded on the second thread (xml_stretches.h).
class RowRecording : public RowSink {
public:
    explicit RowRecording(const ColumnSelection& selection) : selection_(selection) {}

    const ColumnSelection& selection() const override { return selection_; }
    void cell(std::uint32_t column, std::string_view text) override {
        cells_.push_back(Cell{column, texts_.size(), text.size()});
        texts_.append(text);
    }
    Status endRow(std::uint32_t position, std::uint32_t length) override {
        rows_.push_back(Row{position, length, cells_.size()});
        return success();
    }

    // Hands the rows on to `sink` in order, up to the first that it fails.
    Status replay(RowSink& sink) const {
        std::size_t cell = 0;
        for (const Row& row : rows_) {
            for (; cell < row.cellsEnd; ++cell) {
                sink.cell(cells_[cell].column, std::string_view(texts_).substr(cells_[cell].at, cells_[cell].size));
            }
            if (Status ended = sink.endRow(row.position, row.length); !ended) return ended;
        }
        return success();
    }

private:
    struct Cell {
        std::uint32_t column;
        std::size_t at, size;  // in texts_
    };
    struct Row {
        std::uint32_t position, length;
        std::size_t cellsEnd;  // its cells end here in cells_
    };
    ColumnSelection selection_;  // settled: a copy
    std::vector<Cell> cells_;
    std::vector<Row> rows_;
    std::string texts_;
};

// The handler offers stretches of the data section's rows once the sink's selection is settled.
class SheetHandler : public XmlHandler, public XmlStretches {
public:
    SheetHandler(const std::string& sheetName, const CellStyles& styles, const CellTextMaker& texts, RowSink& sink)
        : prefix_("sheet " + quoted(sheetName) + ": "), styles_(styles), texts_(texts), sink_(sink) {}

    // The handler of a stretch of `outer`'s rows read ahead into `sink`: it begins between two
    // rows of the data section.
    SheetHandler(const SheetHandler& outer, RowSink& sink)
        : prefix_(outer.prefix_), styles_(outer.styles_), texts_(outer.texts_), sink_(sink), depth_(kDataDepth),
          inData_(true), dataSeen_(true) {}

    const std::string& prefix() const { return prefix_; }

    std::string_view opening() const override { return "<row"; }
    std::size_t parentDepth() const override { return kDataDepth; }
    bool ready() const override { return inData_ && sink_.selectionSettled(); }
    std::unique_ptr<XmlStretch> newStretch() override;

    // Hands on the rows of a stretch read ahead, from where this handler stands (between two
    // rows of the data section, as the stretch began); false when they cannot stand for
    // reading the stretch here.
    bool takeStretch(const SheetHandler& stretch, const RowRecording& rows) {
        if (!inData_ || depth_ != kDataDepth || inRow_ || stretch.depth_ != kDataDepth || stretch.inRow_) return false;
        if (stretch.rowSeen_) {
            // Where a row without its number lands depends on the rows before it; a first row
            // that does not ascend from here gives an error. Either way the stretch is read here.
            if (stretch.firstNumber_ == 0 || stretch.firstNumber_ <= position_) return false;
            position_ = stretch.position_;
        }
        if (Status replayed = rows.replay(sink_); !replayed) stopWithError(replayed.error());
        return true;
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        ++depth_;
        if (!inData_) {
            if (depth_ == kDataDepth && !dataSeen_ && name.is(XmlNamespace::Spreadsheet, "sheetData")) {
                inData_ = dataSeen_ = true;
            }
            return;
        }
        switch (depth_) {
        case kRowDepth:
            if (name.is(XmlNamespace::Spreadsheet, "row")) startRow(attributes);
            break;
        case kCellDepth:
            if (inRow_ && name.is(XmlNamespace::Spreadsheet, "c")) startCell(attributes);
            break;
        case kValueDepth:
            if (!inCell_ || interest_ == Interest::Skip || name.ns != XmlNamespace::Spreadsheet) break;
            if (name.local == "v") {
                value_.clear();
                target_ = &value_;
            } else if (name.local == "f") {
                hasFormula_ = true;
            } else if (name.local == "is") {
                inInline_ = hasInline_ = true;
            }
            break;
        case kInlineDepth:
            if (!inInline_ || name.ns != XmlNamespace::Spreadsheet) break;
            if (name.local == "t") target_ = &inlinePlain_;
            inRun_ = name.local == "r";
            break;
        case kRunDepth:
            if (inRun_ && name.is(XmlNamespace::Spreadsheet, "t")) target_ = &inlineRuns_;
            break;
        default:
            break;
        }
    }

    void endElement(const XmlName&) override {
        target_ = nullptr;
        if (inData_) {
            switch (depth_) {
            case kDataDepth:
                // The data section is all that counts; the rest of the part is not parsed.
                inData_ = false;
                stopParsing();
                break;
            case kRowDepth:
                if (inRow_) finishRow();
                break;
            case kCellDepth:
                if (inCell_) finishCell();
                break;
            case kValueDepth:
                inInline_ = false;
                break;
            case kInlineDepth:
                inRun_ = false;
                break;
            default:
                break;
            }
        }
        --depth_;
    }

    void characters(std::string_view text) override {
        if (target_ == nullptr) return;
        if (text.size() > kMaxTextBytes - target_->size()) {
            reject("cell " + cellName() + " holds a text longer than " + std::to_string(kMaxTextBytes) + " bytes");
            return;
        }
        target_->append(text);
    }

private:
    void reject(const std::string& problem) { stopWithError(prefix_ + problem); }

    std::string cellName() const { return columnName(column_) + std::to_string(position_); }

    void startRow(const XmlAttributes& attributes) {
        std::optional<std::uint64_t> number = rowNumber(attributes.get("r").value_or(""));
        if (!rowSeen_) {
            rowSeen_ = true;
            firstNumber_ = number.value_or(0);
        }
        std::uint64_t position = position_ + 1;
        if (number && *number > 0) {
            if (*number <= position_) {
                // Its cells would land in a row that is already complete.
                reject("row " + std::to_string(*number) + " follows row " + std::to_string(position_) +
                     "; rows must ascend");
                return;
            }
            position = *number;
        }
        if (position > kMaxRows) {
            reject("row " + (number && *number > 0 ? std::string(*attributes.get("r")) : std::to_string(position)) +
                 " is beyond the last row " + std::to_string(kMaxRows));
            return;
        }
        position_ = static_cast<std::uint32_t>(position);
        inRow_ = true;
        length_ = 0;
        column_ = 0;
        selection_ = &sink_.selection();
    }

    void startCell(const XmlAttributes& attributes) {
        // The reference, type and style, in one pass: each attribute of a cell has a one-letter name.
        std::optional<std::string_view> reference, type, style;
        for (const XmlAttribute& attribute : attributes) {
            if (attribute.name.ns != XmlNamespace::None || attribute.name.local.size() != 1) continue;
            switch (attribute.name.local[0]) {
            case 'r':
                reference = attribute.value;
                break;
            case 't':
                type = attribute.value;
                break;
            case 's':
                style = attribute.value;
                break;
            default:
                break;
            }
        }
        std::uint32_t column = column_ + 1;
        if (reference && !reference->empty()) {
            std::uint32_t row = 0;
            switch (parseCellReference(*reference, column, row)) {
            case ReferenceCheck::Valid:
                break;
            case ReferenceCheck::Malformed:
                return reject("malformed cell reference " + quoted(*reference));
            case ReferenceCheck::OutOfRange:
                return reject("cell reference " + quoted(*reference) + " is outside the sheet (A1:XFD1048576)");
            }
        } else if (column > kMaxColumns) {
            return reject("row " + std::to_string(position_) + " has a cell beyond column XFD");
        }
        if (column <= column_) {
            // It would land under the header of a column that is already complete.
            std::string name = reference && !reference->empty() ? std::string(*reference)
                                                                : columnName(column) + std::to_string(position_);
            return reject("cell " + name + " follows cell " + cellName() + "; cells must go from left to right");
        }
        column_ = column;
        inCell_ = true;
        hasFormula_ = hasInline_ = inInline_ = inRun_ = false;
        value_.clear();
        interest_ = interestIn(column - 1);
        if (interest_ == Interest::Skip) return;
        // Every known type is short.
        typeLength_ = std::min(type.value_or("").size(), type_.size());
        if (typeLength_ != 0) std::memcpy(type_.data(), type->data(), typeLength_);
        format_ = styles_.formatFor(style);
        inlinePlain_.clear();
        inlineRuns_.clear();
    }

    Interest interestIn(std::uint32_t column) const {
        if (selection_->all) return Interest::Text;
        bool presence = false;
        for (std::uint32_t wanted : selection_->columns) {
            if (wanted == column) return Interest::Text;
            // Entering the row would make this selected column reached.
            if (wanted >= length_ && wanted < column) presence = true;
        }
        return presence ? Interest::Presence : Interest::Skip;
    }

    void finishCell() {
        inCell_ = false;
        if (interest_ == Interest::Skip) return;
        if (interest_ == Interest::Presence && hasFormula_) {
            length_ = column_;
            return;
        }
        CellInput input;
        input.type = std::string_view(type_.data(), typeLength_);
        input.format = format_;
        input.value = value_;
        if (hasInline_) {
            inlinePlain_.append(inlineRuns_);
            inlineText_.clear();
            appendUnescaped(inlinePlain_, inlineText_);
            input.inlineString = &inlineText_;
        }
        std::string_view text = texts_.text(input, scratch_);
        if (!hasFormula_ && text.empty()) return;
        length_ = column_;
        if (interest_ == Interest::Text) sink_.cell(column_ - 1, text);
    }

    void finishRow() {
        inRow_ = false;
        if (length_ == 0) return;
        Status ended = sink_.endRow(position_, length_);
        if (!ended) stopWithError(ended.error());
    }

    std::string prefix_;
    const CellStyles& styles_;
    const CellTextMaker& texts_;
    RowSink& sink_;
    const ColumnSelection* selection_ = nullptr;
    bool rowSeen_ = false;
    std::uint64_t firstNumber_ = 0;  // the first row's number as written (0: none)

    unsigned depth_ = 0;
    bool inData_ = false, dataSeen_ = false;
    bool inRow_ = false, inCell_ = false, inInline_ = false, inRun_ = false;
    std::uint32_t position_ = 0;  // the row being read
    std::uint32_t length_ = 0;    // of its list so far
    std::uint32_t column_ = 0;    // of the cell being read, or the last one (from 1)

    Interest interest_ = Interest::Skip;
    bool hasFormula_ = false, hasInline_ = false;
    std::array<char, 16> type_{};
    std::size_t typeLength_ = 0;
    const CellFormat* format_ = nullptr;
    std::string value_, inlinePlain_, inlineRuns_, inlineText_, scratch_;
    std::string* target_ = nullptr;
};

// A stretch of rows read ahead: its recording and the handler that fills it.
class SheetStretch : public XmlStretch {
public:
    SheetStretch(SheetHandler& outer, const ColumnSelection& selection)
        : outer_(outer), rows_(selection), handler_(outer, rows_) {}

    XmlHandler& handler() override { return handler_; }
    bool handOn() override { return outer_.takeStretch(handler_, rows_); }

private:
    SheetHandler& outer_;
    RowRecording rows_;
    SheetHandler handler_;
};

std::unique_ptr<XmlStretch> SheetHandler::newStretch() { return std::make_unique<SheetStretch>(*this, sink_.selection()); }

}  // namespace

Status readSheetRows(ZipPackage& package, const ZipEntry& part, const std::string& sheetName,
                     const CellStyles& styles, const CellTextMaker& texts, RowSink& sink, XmlReader reader,
                     const SheetReading& reading) {
    SheetHandler handler(sheetName, styles, texts, sink);
    return parseXmlPartWith(reader, package, part, handler, handler.prefix(), reading, &handler);
}

}  // namespace wirebrief::xlsx
