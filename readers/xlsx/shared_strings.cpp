#include "readers/xlsx/shared_strings.h"

#include <algorithm>
#include <cstring>

#include "readers/xlsx/string_escapes.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

bool SharedStrings::append(std::string_view text, MemoryBudget& budget) {
    if (count_ % kIndexPiece == 0) {
        if (!budget.take(kIndexPiece * sizeof(Entry))) return false;
        index_.emplace_back(new Entry[kIndexPiece]);
    }
    if (blocks_.empty() || text.size() > capacity_ - used_) {
        std::size_t size = std::max(kBlockBytes, text.size());
        if (!budget.take(size)) return false;
        blocks_.emplace_back(new char[size]);
        used_ = 0;
        capacity_ = size;
    }
    if (!text.empty()) std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
    used_ += text.size();
    index_.back()[count_ % kIndexPiece] =
        Entry{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_)};
    ++count_;
    return true;
}

namespace {

// sst > si > t, and sst > si > r > t; si > rPh > t is phonetic and left out.
class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(SharedStrings& out, MemoryBudget& budget) : out_(out), budget_(budget) {}

    void startElement(const XmlName& name, const XmlAttributes&) override {
        ++depth_;
        if (depth_ == 2) {
            inItem_ = name.is(XmlNamespace::Spreadsheet, "si");
            plain_.clear();
            runs_.clear();
        } else if (inItem_ && depth_ == 3) {
            if (name.is(XmlNamespace::Spreadsheet, "t")) target_ = &plain_;
            inRun_ = name.is(XmlNamespace::Spreadsheet, "r");
        } else if (inRun_ && depth_ == 4 && name.is(XmlNamespace::Spreadsheet, "t")) {
            target_ = &runs_;
        }
    }

    void endElement(const XmlName&) override {
        if (depth_ == 2 && inItem_) {
            joined_.clear();
            plain_.append(runs_);
            appendUnescaped(plain_, joined_);
            if (!out_.append(joined_, budget_)) stopWithError(MemoryBudget::exceededError());
            inItem_ = false;
        }
        if (depth_ == 3) inRun_ = false;
        target_ = nullptr;
        --depth_;
    }

    void characters(std::string_view text) override {
        if (target_ == nullptr) return;
        if (text.size() > kMaxTextBytes - target_->size()) {
            stopWithError(syntaxError("a text is longer than " + std::to_string(kMaxTextBytes) + " bytes"));
            return;
        }
        target_->append(text);
    }

private:
    SharedStrings& out_;
    MemoryBudget& budget_;
    unsigned depth_ = 0;
    bool inItem_ = false;
    bool inRun_ = false;
    std::string* target_ = nullptr;
    std::string plain_, runs_, joined_;
};

}  // namespace

Result<SharedStrings> readSharedStrings(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget,
                                        XmlReader reader, const SheetReading& reading) {
    SharedStrings strings;
    SharedStringsHandler handler(strings, budget);
    Status parsed = parseXmlPartWith(reader, package, entry, handler, entry.name + ": ", reading);
    if (!parsed) return fail(parsed.error());
    return strings;
}

}  // namespace wirebrief::xlsx
