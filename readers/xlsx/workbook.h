#pragma once
// An XLSX workbook: open, list the sheets, read a sheet's rows as formatted cell texts. What it
// holds is released with it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "readers/xlsx/limits.h"
#include "readers/xlsx/relationships.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/sheet_reader.h"
#include "readers/xlsx/styles.h"
#include "readers/xlsx/workbook_part.h"
#include "readers/xlsx/zip_package.h"
#include "base/file_read.h"
#include "base/result.h"

namespace wirebrief::xlsx {

class Workbook {
public:
    // Opens the workbook at `path`, cleaned lexically first: the cleaned path is the one read
    // and the one an open error names. The whole file is read into memory.
    static Result<std::unique_ptr<Workbook>> open(const std::string& path);

    // Opens a workbook from its bytes. A compound file is refused: an encrypted workbook with
    // "zip: not a valid zip file" (no password is ever supplied), any other with "unsupported
    // workbook file format". Then the package (see ZipPackage), the workbook part through the
    // officeDocument relationship ("EOF" without one), its relationships, the calculation chain,
    // styles and theme parts must read. Every other entry's data is checked too, except the
    // first sheet's part and the shared strings when that sheet can be read: those are checked
    // as they are read, so that the largest part is inflated once.
    static Result<std::unique_ptr<Workbook>> openBytes(std::string_view bytes);

    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The names of all sheets, every kind, hidden ones included, in tab order.
    std::vector<std::string> sheetNames() const;

    // Streams the rows of a sheet to `sink`. The name is checked first (blank, too long, an
    // apostrophe at either end, a forbidden character), then looked up without regard to letter
    // case; a sheet without a part "does not exist". `reading`: how the sheet and the shared
    // strings are read (sheet_reading.h), the same rows whichever way.
    Status readRows(std::string_view sheetName, RowSink& sink, const SheetReading& reading = {});

private:
    struct Sheet {
        std::string name;
        const ZipEntry* part = nullptr;
    };

    // Entries whose data the open reads in full (a failure ends it), or the first sheet's reading
    // will; the open checks all others at its end.
    using CheckedEntries = std::unordered_set<const ZipEntry*>;

    Workbook() = default;
    static Result<std::unique_ptr<Workbook>> openContent(FileContent bytes);

    // The steps of the open, in the order in which their failures are reported.
    Status load();
    // The name of the workbook part: the target of the package's officeDocument relationship,
    // without a leading "/"; empty when there is none.
    Result<std::string> findWorkbookPartName(CheckedEntries& checked);
    // The relationships of a .rels part; none when the part is absent.
    Result<std::vector<Relationship>> readRelationshipPart(std::string_view name, CheckedEntries& checked);
    // A part whose content is not used must still be well-formed XML when it is present.
    Status checkWellFormed(std::string_view name, CheckedEntries& checked);
    Status loadStyles(CheckedEntries& checked);
    // The sheets in tab order, each with its part found through the workbook's relationships.
    void listSheets(std::vector<SheetListing>& listings, const std::vector<Relationship>& relationships,
                    std::string_view folder);
    Status verifyUncheckedEntries(CheckedEntries& checked);

    Status loadSharedStrings(const SheetReading& reading);

    FileContent bytes_;
    std::unique_ptr<ZipPackage> package_;
    MemoryBudget budget_;
    std::vector<Sheet> sheets_;
    CellStyles styles_;
    bool date1904_ = false;
    std::optional<SharedStrings> sharedStrings_;
};

}  // namespace wirebrief::xlsx
