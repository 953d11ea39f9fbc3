#include "readers/xlsx/shared_strings.h"

#include "readers/xlsx/string_escapes.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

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
            if (!budget_.take(joined_.size() + sizeof(std::size_t))) {
                stopWithError(MemoryBudget::exceededError());
            } else {
                out_.append(joined_);
            }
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

Result<SharedStrings> readSharedStrings(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget) {
    SharedStrings strings;
    SharedStringsHandler handler(strings, budget);
    Status parsed = parseXmlPart(package, entry, handler, entry.name + ": ");
    if (!parsed) return fail(parsed.error());
    return strings;
}

}  // namespace wirebrief::xlsx
