#include "readers/xlsx/workbook_part.h"

#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

bool isTrueBoolean(std::string_view value) { return value == "1" || value == "true"; }

class WorkbookHandler : public XmlHandler {
public:
    WorkbookHandler(WorkbookPart& out, MemoryBudget& budget) : out_(out), budget_(budget) {}

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        ++depth_;
        if (depth_ == 1) {
            if (!name.is(XmlNamespace::Spreadsheet, "workbook")) {
                stopWithError("expected element type <workbook> but have <" + std::string(name.local) + ">");
            }
            return;
        }
        if (depth_ == 2) {
            inSheets_ = name.is(XmlNamespace::Spreadsheet, "sheets");
            if (name.is(XmlNamespace::Spreadsheet, "workbookPr")) {
                out_.date1904 = isTrueBoolean(attributes.get("date1904").value_or(""));
            }
            return;
        }
        if (depth_ == 3 && inSheets_ && name.is(XmlNamespace::Spreadsheet, "sheet")) {
            SheetListing sheet;
            sheet.name = attributes.get("name").value_or("");
            if (auto id = attributes.get(XmlNamespace::Relationships, "id")) sheet.relationshipId = std::string(*id);
            if (!budget_.take(sizeof sheet + sheet.name.size() + sheet.relationshipId.value_or("").size())) {
                stopWithError(MemoryBudget::exceededError());
                return;
            }
            out_.sheets.push_back(std::move(sheet));
        }
    }

    void endElement(const XmlName&) override { --depth_; }

private:
    WorkbookPart& out_;
    MemoryBudget& budget_;
    unsigned depth_ = 0;
    bool inSheets_ = false;  // the latest element at depth 2, the one around depth 3, is <sheets>
};

}  // namespace

Result<WorkbookPart> readWorkbookPart(ZipPackage& package, const ZipEntry& entry, MemoryBudget& budget) {
    WorkbookPart workbook;
    WorkbookHandler handler(workbook, budget);
    Status parsed = parseXmlPart(package, entry, handler);
    if (!parsed) return fail(parsed.error());
    return workbook;
}

}  // namespace wirebrief::xlsx
