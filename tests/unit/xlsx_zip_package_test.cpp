/*
 * Builds small zip archives in memory with zipParts, alters header fields or data bytes in place,
 * and checks what ZipPackage then reads or which exact error it gives. Two helpers turn results
 * into text: openAndReadAll gives the first error or "", and readEntry gives one entry's contents
 * or its error in angle brackets. chunksOf lists the chunks of an entry, read either directly from
 * its reader or through PartChunks, so that the two ways can be compared. Archives are built anew
 * for each scenario, since the damage is done to the bytes themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include <random>

#include "readers/xlsx/part_chunks.h"
#include "readers/xlsx/zip_package.h"
#include "unit/support/workbook_builder.h"

namespace wirebrief::xlsx {
namespace {

using testing::ZipField;
using testing::ZipPart;
using testing::zipParts;

// Opens an archive and reads every entry to its end: the first error, or "" when all is well.
std::string openAndReadAll(const std::string& bytes) {
    // Errors of opening and of reading come back in the same form, so a test that goes through
    // here does not pin which of the two steps refused the archive.
    auto package = ZipPackage::open(bytes);
    if (!package) return package.error();
    // Entries are read in the order of the package, so with several damaged ones the earliest
    // decides the error.
    for (const ZipEntry& entry : package.value()->entries()) {
        Status read = package.value()->verifyEntry(entry);
        if (!read) return read.error();
    }
    return "";
}

// A failure becomes text such as "<missing>", so one EXPECT_EQ against the contents covers lookup,
// opening and reading, and prints the reason when it fails.
std::string readEntry(ZipPackage& package, std::string_view name) {
    const ZipEntry* entry = package.find(name);
    if (entry == nullptr) return "<missing>";
    auto reader = package.openEntry(*entry);
    if (!reader) return "<" + reader.error() + ">";
    std::string out;
    // Smaller than the larger entries on purpose of the loop: 100000 bytes take at least 25 reads
    // of 4096, so joining successive reads is exercised too.
    char buffer[4096];
    for (;;) {
        auto got = reader.value()->read(buffer, sizeof buffer);
        if (!got) return "<" + got.error() + ">";
        // A read of 0 bytes is the end of the entry, not an error.
        if (got.value() == 0) return out;
        out.append(buffer, got.value());
    }
}

// Rows with rising numbers compress well without being one repeated byte. The text is cut to
// exactly the size asked for, even inside a tag: size 10 gives <row r="0" without its "/>".
std::string sampleText(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += "<row r=\"" + std::to_string(i) + "\"/>";
    text.resize(size);
    return text;
}

TEST(XlsxZipPackage, RefusesWhatIsNotAZipArchive) {
    std::string valid = zipParts({{"a.xml", sampleText(3000)}});
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // The last case lacks a single byte. That is enough, because a zip is read starting from the
    // record at its end, which is then incomplete.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "Ref Designator,Description\nR1,RES 10K\n"},
        {"random bytes", noise},
        {"first half of an archive", valid.substr(0, valid.size() / 2)},
        {"archive without its last byte", valid.substr(0, valid.size() - 1)},
    };
    for (const auto& [label, bytes] : cases) {
        EXPECT_EQ(openAndReadAll(bytes), "zip: not a valid zip file") << label;
    }
}

TEST(XlsxZipPackage, ReadsEntriesAndFindsThemByName) {
    std::string big = sampleText(100000);
    // The names are spelled differently from the lookups below: a backslash, upper case, lower
    // case. The false stores the first entry without compression, so both methods are read.
    std::string bytes = zipParts({
        {"xl\\workbook.xml", "<workbook/>", false},
        {"XL/SHAREDSTRINGS.XML", big},
        {"[content_types].xml", "<Types/>"},
        {"XL/Styles.xml", "<styleSheet/>"},
    });
    auto package = ZipPackage::open(bytes);
    ASSERT_TRUE(package) << package.error();
    ZipPackage& zip = *package.value();
    EXPECT_EQ(readEntry(zip, "xl/workbook.xml"), "<workbook/>");     // a backslash reads as "/"
    // Compared with == inside EXPECT_TRUE, which keeps 100000 bytes out of the output of a
    // failure.
    EXPECT_TRUE(readEntry(zip, "xl/sharedStrings.xml") == big);      // these two in any case
    EXPECT_EQ(readEntry(zip, "[Content_Types].xml"), "<Types/>");
    EXPECT_EQ(zip.find("xl/styles.xml"), nullptr);                 // the others exactly
    ASSERT_EQ(zip.entries().size(), 4u);
    // The stored name itself has the "/", so code that walks the entries sees the same spelling as
    // a lookup.
    EXPECT_EQ(zip.entries()[0].name, "xl/workbook.xml");
}

TEST(XlsxZipPackage, AddsUpDeclaredSizesAgainstTheLimitBeforeInflating) {
    // Five entries that claim 0xF0000000 bytes each pass the limit; four stay below it.
    std::vector<ZipPart> parts;
    for (int i = 0; i < 5; ++i) parts.push_back({"part" + std::to_string(i) + ".xml", "<a/>"});
    std::string five = zipParts(parts);
    // 5 * 4026531840 is 20132659200, above the limit of 16777216000, while 4 * 4026531840 is
    // 16106127360, below it. The real contents are 4 bytes an entry, so the error can come from
    // the declared sizes alone.
    for (std::size_t i = 0; i < 5; ++i) testing::setZipField(five, i, ZipField::Size, 0xF0000000);
    EXPECT_EQ(openAndReadAll(five), "unzip size exceeds the 16777216000 bytes limit");

    parts.pop_back();
    std::string four = zipParts(parts);
    for (std::size_t i = 0; i < 4; ++i) testing::setZipField(four, i, ZipField::Size, 0xF0000000);
    // Opening must succeed here: a claim below the limit is not held against the data until the
    // entry is read.
    auto package = ZipPackage::open(four);
    ASSERT_TRUE(package) << package.error();
    // The data falls short of what the entry claims.
    EXPECT_EQ(package.value()->verifyEntry(package.value()->entries()[0]).error(), "unexpected EOF");
}

TEST(XlsxZipPackage, DamagedEntriesAreErrors) {
    // The true size, 5000 bytes, is what the declared sizes 10 and 6000 in the table fall below
    // and go beyond.
    const std::string content = sampleText(5000);
    struct Case {
        const char* label;
        bool deflate;
        std::function<void(std::string&)> damage;
        std::string error;
    };
    // Each case damages the first entry, index 0, and leaves "b.xml" whole, so the expected error
    // belongs to "a.xml". The two errors for a size of 10 must agree whether the data is deflated
    // or stored.
    const Case cases[] = {
        {"invalid deflate block", true,
         [](std::string& zip) { zip[testing::zipDataOffset(zip, 0)] = static_cast<char>(0xFF); },
         "flate: corrupt input before offset "},
        {"wrong checksum", true, [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Crc, 1234); },
         "zip: checksum error in entry \"a.xml\""},
        {"deflate data cut short", true,
         [](std::string& zip) {
             // A central directory header holds the compressed size in four bytes at offset 20.
             // Halving it makes the deflate data end before its last block does.
             unsigned long compressed = testing::getU32(zip, testing::zipEntryHeaders(zip)[0].central + 20);
             testing::setZipField(zip, 0, ZipField::CompressedSize, compressed / 2);
         },
         "unexpected EOF"},
        {"declared size too small", true, [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Size, 10); },
         "zip: entry \"a.xml\" inflates past its declared size of 10 bytes"},
        {"declared size too large", true,
         [&](std::string& zip) { testing::setZipField(zip, 0, ZipField::Size, 6000); }, "unexpected EOF"},
        {"stored, declared size too small", false,
         [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Size, 10); },
         "zip: entry \"a.xml\" inflates past its declared size of 10 bytes"},
        {"LZMA", true, [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Method, 14); },
         "zip: unsupported compression algorithm"},
    };
    for (const Case& c : cases) {
        // A fresh archive for each case, so no damage carries over into the next.
        std::string zip = zipParts({{"a.xml", content, c.deflate}, {"b.xml", "<b/>"}});
        c.damage(zip);
        std::string error = openAndReadAll(zip);
        // Compared as a prefix, because the deflate error ends in an offset that the table leaves
        // out; the next test checks that number. An error shorter than the expected text is
        // compared whole and so fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.label << ": " << error;
    }
}

TEST(XlsxZipPackage, NamesTheOffsetOfDamagedDeflateData) {
    std::string zip = zipParts({{"a.xml", sampleText(5000)}});
    // The low three bits of 0xFF announce a final block of type 3, which deflate reserves, so
    // inflating fails at the first block header.
    zip[testing::zipDataOffset(zip, 0)] = static_cast<char>(0xFF);
    // Just a data byte was changed, so the size in the central directory still holds.
    unsigned long compressed = testing::getU32(zip, testing::zipEntryHeaders(zip)[0].central + 20);
    // The damage lies within what the inflater had been given: here the whole small entry.
    EXPECT_EQ(openAndReadAll(zip), "flate: corrupt input before offset " + std::to_string(compressed));
}

TEST(XlsxZipPackage, StopsABombAtItsDeclaredSize) {
    // 16 MB of zeros in 16 KB, declaring 1000 bytes: refused at the 1001st byte.
    std::string zip = zipParts({{"bomb.xml", std::string(16u << 20, '0')}});
    testing::setZipField(zip, 0, ZipField::Size, 1000);
    auto package = ZipPackage::open(zip);
    ASSERT_TRUE(package);
    auto reader = package.value()->openEntry(package.value()->entries()[0]);
    ASSERT_TRUE(reader);
    // The buffer has room for 1048576 bytes, far more than the 1000 declared, so the first read
    // already has to run into the limit and must give the error instead of a short count.
    std::vector<char> buffer(1 << 20);
    EXPECT_EQ(reader.value()->read(buffer.data(), buffer.size()).error(),
              "zip: entry \"bomb.xml\" inflates past its declared size of 1000 bytes");
}

TEST(XlsxZipPackage, RefusesTwoEntriesOfOneName) {
    std::string same = zipParts({{"xl/a.xml", "<one/>"}, {"xl/b.xml", "<two/>"}});
    // patchFirst changes the first match, so the second call finds the name that the first one
    // left. Both names have 8 bytes, which keeps the offsets in the archive valid.
    testing::patchFirst(same, "xl/b.xml", "xl/a.xml");  // the local header
    testing::patchFirst(same, "xl/b.xml", "xl/a.xml");  // the central directory
    EXPECT_EQ(openAndReadAll(same), "zip: the package holds two entries named \"xl/a.xml\"");

    // Different as written, the names become equal once the backslash reads as "/".
    std::string slashes = zipParts({{"xl/a.xml", "<one/>"}, {"xl\\a.xml", "<two/>"}});
    EXPECT_EQ(openAndReadAll(slashes), "zip: the package holds two entries named \"xl/a.xml\"");

    // The shared strings part is found in any case, so two spellings of it would be ambiguous. The
    // error names the second spelling.
    std::string cases = zipParts({{"xl/sharedStrings.xml", "<one/>"}, {"xl/SharedStrings.xml", "<two/>"}});
    EXPECT_EQ(openAndReadAll(cases), "zip: the package holds two entries named \"xl/SharedStrings.xml\"");

    // Other names are compared exactly, so a difference in case makes two separate entries.
    EXPECT_EQ(openAndReadAll(zipParts({{"xl/a.xml", "<one/>"}, {"xl/A.xml", "<two/>"}})), "");
}

TEST(XlsxZipPackage, RefusesEncryptedEntries) {
    // The fourth field marks the entry as encrypted; the third keeps it deflated.
    std::string zip = zipParts({{"a.xml", "<a/>", true, true}});
    EXPECT_EQ(openAndReadAll(zip), "zip: entry \"a.xml\" is encrypted");
}

TEST(XlsxZipPackage, ToleratesAbsurdEntryNames) {
    // Long, but within the 65535 bytes that the 16-bit name length of a zip header can express.
    std::string longName(60000, 'n');
    std::string zip = zipParts({{longName, "<a/>"}, {"../../etc/passwd", "<b/>"}, {"ctlXY.xml", "<c/>"}});
    // The archive is built with "ctlXY", then both copies of the name, in the local header and in
    // the central directory, get the control characters. The replacement has 5 bytes as well, so
    // the length fields stay right.
    testing::patchFirst(zip, "ctlXY", "ctl\x01\x7f");
    testing::patchFirst(zip, "ctlXY", "ctl\x01\x7f");
    auto package = ZipPackage::open(zip);
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ(readEntry(*package.value(), longName), "<a/>");
    EXPECT_EQ(readEntry(*package.value(), "../../etc/passwd"), "<b/>");
    EXPECT_EQ(readEntry(*package.value(), "ctl\x01\x7f.xml"), "<c/>");
}

// Every chunk of an entry as the reader gives it: its bytes, or "<error>" and the end.
std::vector<std::string> chunksOf(const std::string& zip, std::size_t chunkBytes, bool ahead) {
    auto package = ZipPackage::open(zip);
    if (!package) return {"<" + package.error() + ">"};
    auto reader = package.value()->openEntry(package.value()->entries()[0]);
    if (!reader) return {"<" + reader.error() + ">"};
    // Declared after the reader it works on, and so destroyed before it. It stays empty when the
    // entry is read in place.
    std::optional<PartChunks> chunks;
    if (ahead) chunks.emplace(*reader.value(), chunkBytes, true);
    std::vector<std::string> out;
    std::vector<char> buffer(chunkBytes);
    for (;;) {
        auto got = ahead ? chunks->read(buffer.data()) : reader.value()->read(buffer.data(), chunkBytes);
        if (!got) {
            // The error becomes the last element and the chunks before it are kept, so a
            // comparison also shows how much data came ahead of the failure.
            out.push_back("<" + got.error() + ">");
            return out;
        }
        if (got.value() == 0) return out;
        // One element a chunk: comparing two results checks where the chunks end, not just the
        // joined bytes.
        out.emplace_back(buffer.data(), got.value());
    }
}

TEST(XlsxZipPackage, PartChunksAheadGiveTheChunksAndTheErrorOfReadingInPlace) {
    const std::string content = sampleText(3u << 20);
    struct Case {
        const char* label;
        bool deflate;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"whole", true, [](std::string&) {}},
        {"stored", false, [](std::string&) {}},
        {"damaged halfway", true,
         [](std::string& zip) {
             const unsigned long compressed = testing::getU32(zip, testing::zipEntryHeaders(zip)[0].central + 20);
             // Starting at the middle of the compressed data lets good chunks come out before the
             // error.
             for (std::size_t i = 0; i < 64; ++i) zip[testing::zipDataOffset(zip, 0) + compressed / 2 + i] ^= 0x5A;
         }},
        {"wrong checksum", true, [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Crc, 1234); }},
        {"declared size too small", true,
         [](std::string& zip) { testing::setZipField(zip, 0, ZipField::Size, 1u << 20); }},
    };
    for (const Case& c : cases) {
        std::string zip = zipParts({{"a.xml", content, c.deflate}});
        c.damage(zip);
        for (std::size_t chunkBytes : {std::size_t{4096}, std::size_t{128} << 10}) {
            // Reading in place is the reference: the chunks read ahead must match it in contents,
            // boundaries and final error.
            const std::vector<std::string> inPlace = chunksOf(zip, chunkBytes, false);
            EXPECT_EQ(chunksOf(zip, chunkBytes, true), inPlace) << c.label << ", chunks of " << chunkBytes;
            ASSERT_FALSE(inPlace.empty());
            const bool failed = inPlace.back().starts_with("<");
            // "whole" and the one stored case are undamaged; the other cases must end in an error.
            // The label is a char pointer, so string_view is needed to compare its text.
            EXPECT_EQ(failed, c.deflate ? std::string_view(c.label) != "whole" : false) << c.label;
            // 3 MiB make 768 chunks of 4096 bytes or 24 of 131072, hence more than 20. A failed
            // run needs more than one element: at least one good chunk and then the error.
            EXPECT_GT(inPlace.size(), failed ? 1u : 20u) << c.label;
        }
    }
}

TEST(XlsxZipPackage, PartChunksAheadStopWhenLeftEarly) {
    // The reader takes one chunk and goes; the package then reads the entry again from its start.
    const std::string content = sampleText(2u << 20);
    const std::string zip = zipParts({{"a.xml", content}});
    auto package = ZipPackage::open(zip);
    ASSERT_TRUE(package);
    const ZipEntry& entry = package.value()->entries()[0];
    {
        auto reader = package.value()->openEntry(entry);
        ASSERT_TRUE(reader);
        // Leaving the block destroys the chunks first and the reader after them, with nearly all
        // of the 2 MiB still unread. The test ends only if that teardown does not wait forever.
        PartChunks chunks(*reader.value(), 4096, true);
        std::vector<char> buffer(4096);
        auto got = chunks.read(buffer.data());
        ASSERT_TRUE(got);
        EXPECT_EQ(std::string(buffer.data(), got.value()), content.substr(0, 4096));
    }
    EXPECT_EQ(readEntry(*package.value(), "a.xml"), content);
}

}  // namespace
}  // namespace wirebrief::xlsx
