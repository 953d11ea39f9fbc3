#include "readers/xlsx/relationships.h"

#include "readers/xlsx/path_clean.h"
#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

namespace {

class RelationshipsHandler : public XmlHandler {
public:
    RelationshipsHandler(std::vector<Relationship>& out, MemoryBudget& budget) : out_(out), budget_(budget) {}

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        ++depth_;
        if (depth_ != 2 || !name.is(XmlNamespace::PackageRelationships, "Relationship")) return;
        Relationship relationship;
        relationship.id = attributes.get("Id").value_or("");
        relationship.type = attributes.get("Type").value_or("");
        relationship.target = attributes.get("Target").value_or("");
        std::size_t bytes = sizeof relationship + relationship.id.size() + relationship.type.size() +
                            relationship.target.size();
        if (!budget_.take(bytes)) {
            stopWithError(MemoryBudget::exceededError());
            return;
        }
        out_.push_back(std::move(relationship));
    }

    void endElement(const XmlName&) override { --depth_; }

private:
    std::vector<Relationship>& out_;
    MemoryBudget& budget_;
    unsigned depth_ = 0;
};

}  // namespace

Result<std::vector<Relationship>> readRelationships(ZipPackage& package, const ZipEntry& entry,
                                                    MemoryBudget& budget) {
    std::vector<Relationship> relationships;
    RelationshipsHandler handler(relationships, budget);
    Status parsed = parseXmlPart(package, entry, handler);
    if (!parsed) return fail(parsed.error());
    return relationships;
}

bool isOfficeDocumentType(std::string_view type) {
    return type == "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" ||
           type == "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
}

std::string resolveTarget(std::string_view folder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target)
                                                                  : std::string(folder) + std::string(target);
    std::string cleaned = cleanPath(joined);
    if (!cleaned.empty() && cleaned.front() == '/') cleaned.erase(0, 1);
    return cleaned;
}

std::string_view partFolder(std::string_view partName) {
    std::size_t slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

std::string relationshipPartName(std::string_view partName) {
    std::string_view folder = partFolder(partName);
    return std::string(folder) + "_rels/" + std::string(partName.substr(folder.size())) + ".rels";
}

}  // namespace wirebrief::xlsx
