#include "readers/xlsx/workbook.h"

#include <unordered_set>

#include "base/file_read.h"
#include "readers/text_ops.h"
#include "readers/xlsx/compound_file.h"
#include "readers/xlsx/path_clean.h"
#include "readers/xlsx/relationships.h"
#include "readers/xlsx/sheet_name.h"
#include "readers/xlsx/workbook_part.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

constexpr std::string_view kCalcChainPart = "xl/calcChain.xml";
constexpr std::string_view kStylesPart = "xl/styles.xml";
constexpr std::string_view kThemePart = "xl/theme/theme1.xml";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";

// For parts that only have to be well-formed.
class IgnoringHandler : public XmlHandler {
public:
    void startElement(const XmlName&, const XmlAttributes&) override {}
    void endElement(const XmlName&) override {}
    void characters(std::string_view) override {}
};

}  // namespace

Workbook::~Workbook() = default;

Result<std::unique_ptr<Workbook>> Workbook::open(const std::string& path) {
    std::string cleaned = cleanPath(path);
    auto bytes = readWholeFile(cleaned);
    if (!bytes) return fail(bytes.error());
    return openContent(std::move(bytes).value());
}

Result<std::unique_ptr<Workbook>> Workbook::openBytes(std::string_view bytes) { return openContent(FileContent(bytes)); }

Result<std::unique_ptr<Workbook>> Workbook::openContent(FileContent bytes) {
    switch (classifyCompoundFile(bytes.text())) {
    case CompoundFileKind::NotCompound:
        break;
    case CompoundFileKind::EncryptedWorkbook:
        return fail("zip: not a valid zip file");
    case CompoundFileKind::Other:
        return fail("unsupported workbook file format");
    }
    std::unique_ptr<Workbook> workbook(new Workbook());
    workbook->bytes_ = std::move(bytes);
    auto package = ZipPackage::open(workbook->bytes_.text());
    if (!package) return fail(package.error());
    workbook->package_ = std::move(package).value();
    Status loaded = workbook->load();
    if (!loaded) return fail(loaded.error());
    return workbook;
}

Status Workbook::load() {
    ZipPackage& package = *package_;
    // Entries whose data has been read in full, or will be when the first sheet is read.
    std::unordered_set<const ZipEntry*> checked;
    auto present = [&](std::string_view name) -> const ZipEntry* {
        const ZipEntry* entry = package.find(name);
        return entry != nullptr && entry->size > 0 ? entry : nullptr;
    };

    std::string workbookName;
    if (const ZipEntry* rootRelationships = present("_rels/.rels")) {
        auto relationships = readRelationships(package, *rootRelationships, budget_);
        if (!relationships) return fail(relationships.error());
        checked.insert(rootRelationships);
        for (const Relationship& relationship : relationships.value()) {
            if (!isOfficeDocumentType(relationship.type)) continue;
            workbookName = relationship.target;
            break;
        }
    }
    if (!workbookName.empty() && workbookName.front() == '/') workbookName.erase(0, 1);
    const ZipEntry* workbookEntry = workbookName.empty() ? nullptr : present(workbookName);
    if (workbookEntry == nullptr) return fail("EOF");

    auto workbookPart = readWorkbookPart(package, *workbookEntry, budget_);
    if (!workbookPart) return fail(workbookPart.error());
    checked.insert(workbookEntry);
    date1904_ = workbookPart->date1904;

    std::vector<Relationship> sheetRelationships;
    if (const ZipEntry* entry = present(relationshipPartName(workbookName))) {
        auto relationships = readRelationships(package, *entry, budget_);
        if (!relationships) return fail(relationships.error());
        sheetRelationships = std::move(relationships).value();
        checked.insert(entry);
    }
    if (const ZipEntry* entry = present(kCalcChainPart)) {
        IgnoringHandler handler;
        Status parsed = parseXmlPart(package, *entry, handler);
        if (!parsed) return parsed;
        checked.insert(entry);
    }
    if (const ZipEntry* entry = present(kStylesPart)) {
        auto styles = readStyles(package, *entry, budget_);
        if (!styles) return fail(styles.error());
        styles_ = std::move(styles).value();
        checked.insert(entry);
    }
    if (const ZipEntry* entry = present(kThemePart)) {
        IgnoringHandler handler;
        Status parsed = parseXmlPart(package, *entry, handler);
        if (!parsed) return parsed;
        checked.insert(entry);
    }

    std::string_view folder = partFolder(workbookName);
    for (SheetListing& listing : workbookPart->sheets) {
        Sheet sheet;
        sheet.name = std::move(listing.name);
        if (listing.relationshipId) {
            for (const Relationship& relationship : sheetRelationships) {
                if (relationship.id != *listing.relationshipId) continue;
                sheet.part = package.find(resolveTarget(folder, relationship.target));
                break;
            }
        }
        sheets_.push_back(std::move(sheet));
    }

    if (!sheets_.empty() && sheets_.front().part != nullptr && validateSheetName(sheets_.front().name)) {
        checked.insert(sheets_.front().part);
        if (const ZipEntry* entry = package.find(kSharedStringsPart)) checked.insert(entry);
    }
    for (const ZipEntry& entry : package.entries()) {
        if (checked.count(&entry) != 0) continue;
        Status verified = package.verifyEntry(entry);
        if (!verified) return verified;
    }
    return success();
}

std::vector<std::string> Workbook::sheetNames() const {
    std::vector<std::string> names;
    names.reserve(sheets_.size());
    for (const Sheet& sheet : sheets_) names.push_back(sheet.name);
    return names;
}

Status Workbook::loadSharedStrings() {
    if (sharedStrings_) return success();
    const ZipEntry* entry = package_->find(kSharedStringsPart);
    if (entry == nullptr) {
        sharedStrings_.emplace();
        return success();
    }
    auto strings = readSharedStrings(*package_, *entry, budget_);
    if (!strings) return fail(strings.error());
    sharedStrings_ = std::move(strings).value();
    return success();
}

Status Workbook::readRows(std::string_view sheetName, RowSink& sink) {
    Status valid = validateSheetName(sheetName);
    if (!valid) return valid;
    const Sheet* found = nullptr;
    std::string wanted = lowerCase(sheetName);
    for (const Sheet& sheet : sheets_) {
        if (lowerCase(sheet.name) == wanted) {
            found = &sheet;
            break;
        }
    }
    if (found == nullptr || found->part == nullptr) return fail("sheet " + std::string(sheetName) + " does not exist");
    Status strings = loadSharedStrings();
    if (!strings) return strings;
    CellTextMaker texts(*sharedStrings_, date1904_);
    return readSheetRows(*package_, *found->part, found->name, styles_, texts, sink);
}

}  // namespace wirebrief::xlsx
