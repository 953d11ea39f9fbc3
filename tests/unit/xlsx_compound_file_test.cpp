#include <gtest/gtest.h>

#include "readers/xlsx/compound_file.h"
#include "readers/xlsx/workbook.h"
#include "unit/support/compound_file_builder.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::xlsx {
namespace {

using testing::compoundFile;
using testing::encryptionInfo;

const std::string kPackage(3000, 'x');  // stands for the encrypted package

TEST(XlsxCompoundFile, TellsEncryptedWorkbooksFromOtherCompoundFiles) {
    struct Case {
        const char* label;
        std::string file;
        CompoundFileKind kind;
    };
    const Case cases[] = {
        {"agile encryption", compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4)}, {u"EncryptedPackage", kPackage}}),
         CompoundFileKind::EncryptedWorkbook},
        {"standard encryption 3.2", compoundFile({{u"EncryptedPackage", kPackage}, {u"EncryptionInfo", encryptionInfo(3, 2)}}),
         CompoundFileKind::EncryptedWorkbook},
        {"standard encryption 4.2", compoundFile({{u"EncryptionInfo", encryptionInfo(4, 2)}}),
         CompoundFileKind::EncryptedWorkbook},
        {"agile, stream in regular sectors", compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4, 6000)}}),
         CompoundFileKind::EncryptedWorkbook},
        {"extensible encryption", compoundFile({{u"EncryptionInfo", encryptionInfo(4, 3)}}), CompoundFileKind::Other},
        {"legacy workbook", compoundFile({{u"Workbook", std::string(5000, 'w')}, {u"\x05SummaryInformation", "s"}}),
         CompoundFileKind::Other},
        {"empty compound file", compoundFile({}), CompoundFileKind::Other},
        {"header only", compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4)}}).substr(0, 512),
         CompoundFileKind::Other},
        {"signature only", compoundFile({}).substr(0, 8), CompoundFileKind::Other},
        {"zip archive", testing::WorkbookBuilder().bytes(), CompoundFileKind::NotCompound},
        {"empty file", "", CompoundFileKind::NotCompound},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyCompoundFile(c.file), c.kind) << c.label;
}

TEST(XlsxCompoundFile, SurvivesDamagedDirectories) {
    std::string file = compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4)}});
    // A FAT whose chains run in circles, and sector numbers far beyond the file.
    std::string circular = file;
    for (std::size_t i = 512; i < 1024; i += 4) testing::putU32(circular, i, static_cast<unsigned long>(i - 512) / 4);
    std::string far = file;
    testing::putU32(far, 48, 0x7FFFFFF0);  // the first directory sector
    std::string manyFat = file;
    testing::putU32(manyFat, 44, 0xFFFFFFF0);  // the number of FAT sectors
    std::string miniShift = file;
    testing::putU32(miniShift, 32, 70);  // mini sectors of 2^70 bytes (with the reserved field after it)
    for (const std::string& damaged : {circular, far, manyFat, miniShift}) {
        EXPECT_EQ(classifyCompoundFile(damaged), CompoundFileKind::Other);
    }
}

TEST(XlsxCompoundFile, OpeningGivesTheTextOfEachKind) {
    auto encrypted = Workbook::openBytes(compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4)}}));
    EXPECT_EQ(encrypted.error(), "zip: not a valid zip file");
    auto legacy = Workbook::openBytes(compoundFile({{u"Workbook", std::string(5000, 'w')}}));
    EXPECT_EQ(legacy.error(), "unsupported workbook file format");
}

TEST(XlsxCompoundFile, OnlyTheStartOfTheFileCounts) {
    // A package that carries the signature inside, in an embedded object stored uncompressed,
    // is opened as the workbook it is.
    std::string embedded = compoundFile({{u"EncryptionInfo", encryptionInfo(4, 4)}});
    std::string bytes = testing::WorkbookBuilder().part("xl/embeddings/oleObject1.bin", embedded, false).bytes();
    ASSERT_NE(bytes.find(embedded.substr(0, 8)), std::string::npos);
    EXPECT_EQ(classifyCompoundFile(bytes), CompoundFileKind::NotCompound);
    auto opened = Workbook::openBytes(bytes);
    EXPECT_TRUE(opened) << opened.error();
}

}  // namespace
}  // namespace wirebrief::xlsx
