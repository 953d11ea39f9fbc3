#include "readers/xlsx/workbook.h"

#include <algorithm>

#include "base/file_read.h"
#include "readers/text_ops.h"
#include "readers/xlsx/compound_file.h"
#include "readers/xlsx/path_clean.h"
#include "readers/xlsx/sheet_name.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

constexpr std::string_view kRootRelationshipsPart = "_rels/.rels";
constexpr std::string_view kCalcChainPart = "xl/calcChain.xml";
constexpr std::string_view kStylesPart = "xl/styles.xml";
constexpr std::string_view kThemePart = "xl/theme/theme1.xml";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";

// The entry of a part that the open reads, or nullptr when the package has none or an empty one.
// It counts as checked at once: a failure to read it ends the open.
const ZipEntry* findPart(const ZipPackage& package, std::string_view name,
                         std::unordered_set<const ZipEntry*>& checked) {
    const ZipEntry* entry = package.find(name);
    if (entry == nullptr || entry->size == 0) return nullptr;
    checked.insert(entry);
    return entry;
}

}  // namespace

Workbook::~Workbook() = default;

Result<std::unique_ptr<Workbook>> Workbook::open(const std::string& path) {
    auto bytes = readWholeFile(cleanPath(path));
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
    CheckedEntries checked;
    auto found = findWorkbookPartName(checked);
    if (!found) return fail(found.error());
    const std::string workbookName = std::move(found).value();
    const ZipEntry* workbookEntry = workbookName.empty() ? nullptr : findPart(*package_, workbookName, checked);
    if (workbookEntry == nullptr) return fail("EOF");

    auto workbookPart = readWorkbookPart(*package_, *workbookEntry, budget_);
    if (!workbookPart) return fail(workbookPart.error());
    date1904_ = workbookPart->date1904;

    auto sheetRelationships = readRelationshipPart(relationshipPartName(workbookName), checked);
    if (!sheetRelationships) return fail(sheetRelationships.error());

    Status calcChain = checkWellFormed(kCalcChainPart, checked);
    if (!calcChain) return calcChain;
    Status styles = loadStyles(checked);
    if (!styles) return styles;
    Status theme = checkWellFormed(kThemePart, checked);
    if (!theme) return theme;

    listSheets(workbookPart->sheets, sheetRelationships.value(), partFolder(workbookName));
    return verifyUncheckedEntries(checked);
}

Result<std::string> Workbook::findWorkbookPartName(CheckedEntries& checked) {
    auto relationships = readRelationshipPart(kRootRelationshipsPart, checked);
    if (!relationships) return fail(relationships.error());
    const std::vector<Relationship>& all = relationships.value();
    auto office = std::find_if(all.begin(), all.end(),
                               [](const Relationship& r) { return isOfficeDocumentType(r.type); });
    std::string name = office == all.end() ? std::string() : office->target;
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    return name;
}

Result<std::vector<Relationship>> Workbook::readRelationshipPart(std::string_view name, CheckedEntries& checked) {
    const ZipEntry* entry = findPart(*package_, name, checked);
    if (entry == nullptr) return std::vector<Relationship>{};
    return readRelationships(*package_, *entry, budget_);
}

Status Workbook::checkWellFormed(std::string_view name, CheckedEntries& checked) {
    const ZipEntry* entry = findPart(*package_, name, checked);
    if (entry == nullptr) return success();
    XmlHandler wellFormedOnly;
    return parseXmlPart(*package_, *entry, wellFormedOnly);
}

Status Workbook::loadStyles(CheckedEntries& checked) {
    const ZipEntry* entry = findPart(*package_, kStylesPart, checked);
    if (entry == nullptr) return success();
    auto styles = readStyles(*package_, *entry, budget_);
    if (!styles) return fail(styles.error());
    styles_ = std::move(styles).value();
    return success();
}

void Workbook::listSheets(std::vector<SheetListing>& listings, const std::vector<Relationship>& relationships,
                          std::string_view folder) {
    for (SheetListing& listing : listings) {
        Sheet sheet{std::move(listing.name)};
        auto target = std::find_if(relationships.begin(), relationships.end(), [&](const Relationship& r) {
            return listing.relationshipId && r.id == *listing.relationshipId;
        });
        if (target != relationships.end()) sheet.part = package_->find(resolveTarget(folder, target->target));
        sheets_.push_back(std::move(sheet));
    }
}

Status Workbook::verifyUncheckedEntries(CheckedEntries& checked) {
    // The first sheet and the shared strings are checked as they are read, so that the largest
    // part is inflated once; but only when that sheet can be read at all.
    if (!sheets_.empty() && sheets_.front().part != nullptr && validateSheetName(sheets_.front().name)) {
        checked.insert(sheets_.front().part);
        if (const ZipEntry* entry = package_->find(kSharedStringsPart)) checked.insert(entry);
    }
    for (const ZipEntry& entry : package_->entries()) {
        if (checked.count(&entry) != 0) continue;
        Status verified = package_->verifyEntry(entry);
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

Status Workbook::loadSharedStrings(const SheetReading& reading) {
    if (sharedStrings_) return success();
    const ZipEntry* entry = package_->find(kSharedStringsPart);
    if (entry == nullptr) {
        sharedStrings_.emplace();
        return success();
    }
    auto strings = readSharedStrings(*package_, *entry, budget_, XmlReader::FastPath, reading);
    if (!strings) return fail(strings.error());
    sharedStrings_ = std::move(strings).value();
    return success();
}

Status Workbook::readRows(std::string_view sheetName, RowSink& sink, const SheetReading& reading) {
    Status valid = validateSheetName(sheetName);
    if (!valid) return valid;
    const std::string wanted = lowerCase(sheetName);
    auto found = std::find_if(sheets_.begin(), sheets_.end(),
                              [&](const Sheet& sheet) { return lowerCase(sheet.name) == wanted; });
    if (found == sheets_.end() || found->part == nullptr) return fail("sheet " + std::string(sheetName) + " does not exist");
    Status strings = loadSharedStrings(reading);
    if (!strings) return strings;
    CellTextMaker texts(*sharedStrings_, date1904_);
    return readSheetRows(*package_, *found->part, found->name, styles_, texts, sink, XmlReader::FastPath, reading);
}

}  // namespace wirebrief::xlsx
