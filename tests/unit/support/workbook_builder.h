#pragma once
// Workbooks built inside tests from XML text: every part is named and written out as given, so
// each case controls every attribute it is about. Everything but the files written for a test
// (write, scratchDirectory, writeScratchFile: scratch_files.cpp, with GoogleTest) builds without
// GoogleTest, so the fuzz targets share it.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wirebrief::testing {

inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct ZipPart {
    std::string name;
    std::string data;
    bool deflate = true;   // else stored
    bool encrypt = false;  // with AES and a password nobody gives
};

// Zips the parts in the given order with libzip.
std::string zipParts(const std::vector<ZipPart>& parts);

// Where the headers of each entry of a built archive begin (an archive without a comment).
struct ZipEntryHeaders {
    std::size_t local = 0;    // the local file header
    std::size_t central = 0;  // the central directory header
};
std::vector<ZipEntryHeaders> zipEntryHeaders(const std::string& bytes);

// Writes a little-endian number into the bytes.
void putU16(std::string& bytes, std::size_t at, unsigned value);
void putU32(std::string& bytes, std::size_t at, unsigned long value);
unsigned long getU32(const std::string& bytes, std::size_t at);

// Sets a field in both headers of an entry: the CRC, the compressed or the uncompressed size,
// or the compression method.
enum class ZipField { Crc, CompressedSize, Size, Method };
void setZipField(std::string& bytes, std::size_t entry, ZipField field, unsigned long value);

// Offset of an entry's data.
std::size_t zipDataOffset(const std::string& bytes, std::size_t entry);

// Replaces the first occurrence of `from` in `bytes` (which must occur) by `to` of the same
// length; for damaging archives after they are built.
void patchFirst(std::string& bytes, std::string_view from, std::string_view to);

// <worksheet><sheetData>ROWS</sheetData></worksheet> in the main namespace.
std::string worksheetXml(std::string_view rows);

// <sst> with each item's inner XML inside an <si>.
std::string sharedStringsXml(const std::vector<std::string>& items);

// A styles part with the given <numFmt .../> elements and, for each cell format, the inner
// attributes of its <xf> (for instance R"(numFmtId="14")").
std::string stylesXml(std::string_view numFmts, const std::vector<std::string>& cellFormats);

// A package with one worksheet, "Sheet1" at xl/worksheets/sheet1.xml, and the relationships
// that tie it together. Any part can be replaced, added or removed before building.
class WorkbookBuilder {
public:
    WorkbookBuilder();

    // The rows of the first worksheet (the inside of sheetData).
    WorkbookBuilder& rows(std::string_view rowsXml);
    // Sets (or replaces) a part.
    WorkbookBuilder& part(const std::string& name, std::string data, bool deflate = true);
    WorkbookBuilder& remove(const std::string& name);
    // Lists these sheets in the workbook part: name and the target of its relationship
    // (relative to xl/); an empty target gives the sheet no relationship id.
    WorkbookBuilder& sheets(const std::vector<std::pair<std::string, std::string>>& sheets);

    std::string bytes() const;
    // Writes the package to a fresh file and returns its path.
    std::string write(std::string_view fileName = "book.xlsx") const;

private:
    std::map<std::string, ZipPart> parts_;
    std::vector<std::string> order_;
};

// A fresh, empty directory for one test.
std::string scratchDirectory();

// Writes bytes to a file in a fresh directory and returns its path.
std::string writeScratchFile(std::string_view fileName, std::string_view bytes);

}  // namespace wirebrief::testing
