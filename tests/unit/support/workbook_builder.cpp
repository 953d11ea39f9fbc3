#include "unit/support/workbook_builder.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace wirebrief::testing {

namespace {

std::string zipPartList(const std::vector<const ZipPart*>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) throw std::runtime_error("zip_source_buffer_create");
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open_from_source");
    for (const ZipPart* each : parts) {
        const ZipPart& part = *each;
        zip_source_t* data = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
        zip_int64_t index = zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add " + part.name + ": " + zip_strerror(archive));
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 part.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0);
        if (part.encrypt) zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret");
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace

std::string zipParts(const std::vector<ZipPart>& parts) {
    std::vector<const ZipPart*> list;
    for (const ZipPart& part : parts) list.push_back(&part);
    return zipPartList(list);
}

void putU16(std::string& bytes, std::size_t at, unsigned value) {
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& bytes, std::size_t at, unsigned long value) {
    putU16(bytes, at, static_cast<unsigned>(value & 0xFFFF));
    putU16(bytes, at + 2, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

static unsigned getU16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

unsigned long getU32(const std::string& bytes, std::size_t at) {
    return getU16(bytes, at) | (static_cast<unsigned long>(getU16(bytes, at + 2)) << 16);
}

std::vector<ZipEntryHeaders> zipEntryHeaders(const std::string& bytes) {
    std::size_t end = bytes.size() - 22;  // the end record, without a comment
    if (getU32(bytes, end) != 0x06054b50) throw std::invalid_argument("no end record");
    std::size_t count = getU16(bytes, end + 10);
    std::size_t at = getU32(bytes, end + 16);
    std::vector<ZipEntryHeaders> entries;
    for (std::size_t i = 0; i < count; ++i) {
        if (getU32(bytes, at) != 0x02014b50) throw std::invalid_argument("bad central header");
        entries.push_back({getU32(bytes, at + 42), at});
        at += 46 + getU16(bytes, at + 28) + getU16(bytes, at + 30) + getU16(bytes, at + 32);
    }
    return entries;
}

void setZipField(std::string& bytes, std::size_t entry, ZipField field, unsigned long value) {
    ZipEntryHeaders headers = zipEntryHeaders(bytes).at(entry);
    switch (field) {
    case ZipField::Crc:
        putU32(bytes, headers.local + 14, value);
        putU32(bytes, headers.central + 16, value);
        break;
    case ZipField::CompressedSize:
        putU32(bytes, headers.local + 18, value);
        putU32(bytes, headers.central + 20, value);
        break;
    case ZipField::Size:
        putU32(bytes, headers.local + 22, value);
        putU32(bytes, headers.central + 24, value);
        break;
    case ZipField::Method:
        putU16(bytes, headers.local + 8, static_cast<unsigned>(value));
        putU16(bytes, headers.central + 10, static_cast<unsigned>(value));
        break;
    }
}

std::size_t zipDataOffset(const std::string& bytes, std::size_t entry) {
    std::size_t local = zipEntryHeaders(bytes).at(entry).local;
    return local + 30 + getU16(bytes, local + 26) + getU16(bytes, local + 28);
}

void patchFirst(std::string& bytes, std::string_view from, std::string_view to) {
    if (from.size() != to.size()) throw std::invalid_argument("patchFirst: sizes differ");
    std::size_t at = bytes.find(from);
    if (at == std::string::npos) throw std::invalid_argument("patchFirst: not found");
    bytes.replace(at, from.size(), to);
}

std::string worksheetXml(std::string_view rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
           std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) + "\"><sheetData>" + std::string(rows) +
           "</sheetData></worksheet>";
}

std::string sharedStringsXml(const std::vector<std::string>& items) {
    std::string xml = "<sst xmlns=\"" + std::string(kMainNs) + "\">";
    for (const std::string& item : items) xml += "<si>" + item + "</si>";
    return xml + "</sst>";
}

std::string stylesXml(std::string_view numFmts, const std::vector<std::string>& cellFormats) {
    std::string xml = "<styleSheet xmlns=\"" + std::string(kMainNs) + "\">";
    if (!numFmts.empty()) xml += "<numFmts>" + std::string(numFmts) + "</numFmts>";
    xml += "<cellXfs>";
    for (const std::string& format : cellFormats) xml += "<xf " + format + "/>";
    return xml + "</cellXfs></styleSheet>";
}

WorkbookBuilder::WorkbookBuilder() {
    part("[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    part("_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    sheets({{"Sheet1", "worksheets/sheet1.xml"}});
    rows("");
}

WorkbookBuilder& WorkbookBuilder::rows(std::string_view rowsXml) {
    return part("xl/worksheets/sheet1.xml", worksheetXml(rowsXml));
}

WorkbookBuilder& WorkbookBuilder::part(const std::string& name, std::string data, bool deflate) {
    if (parts_.find(name) == parts_.end()) order_.push_back(name);
    parts_[name] = ZipPart{name, std::move(data), deflate};
    return *this;
}

WorkbookBuilder& WorkbookBuilder::remove(const std::string& name) {
    parts_.erase(name);
    order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
    return *this;
}

WorkbookBuilder& WorkbookBuilder::sheets(const std::vector<std::pair<std::string, std::string>>& sheets) {
    std::string workbook = "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) +
                           "\"><sheets>";
    std::string relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::string id = "rId" + std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) + "\"";
        if (!sheets[i].second.empty()) {
            workbook += " r:id=\"" + id + "\"";
            relationships += "<Relationship Id=\"" + id +
                             "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "worksheet\" Target=\"" +
                             sheets[i].second + "\"/>";
        }
        workbook += "/>";
    }
    part("xl/workbook.xml", workbook + "</sheets></workbook>");
    return part("xl/_rels/workbook.xml.rels", relationships + "</Relationships>");
}

std::string WorkbookBuilder::bytes() const {
    std::vector<const ZipPart*> parts;
    for (const std::string& name : order_) parts.push_back(&parts_.at(name));
    return zipPartList(parts);
}

}  // namespace wirebrief::testing
