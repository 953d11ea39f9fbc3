#pragma once
// The zip package of a workbook, opened from the file's bytes in memory. Entries are streamed in
// chunks; nothing is inflated at open. An entry never yields more than its declared size, and
// damaged data is an error, never a shortened part.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"

namespace wirebrief::xlsx {

// The most that the entries of one package may add up to, uncompressed.
inline constexpr std::uint64_t kUnzipSizeLimit = 16777216000ULL;

struct ZipEntry {
    std::string name;          // as stored, with "\" read as "/"
    std::uint64_t size = 0;    // the declared uncompressed size
    std::uint64_t index = 0;   // position in the archive
};

class ZipEntryReader;

class ZipPackage {
public:
    // Checks the whole directory before anything is inflated: a valid archive, no two entries of
    // the same name, the declared sizes adding up to at most kUnzipSizeLimit (in archive order),
    // and only stored or deflated, unencrypted entries. `data` must outlive the package.
    static Result<std::unique_ptr<ZipPackage>> open(std::string_view data);

    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // In archive order.
    const std::vector<ZipEntry>& entries() const { return entries_; }

    // The entry of that exact name ("[Content_Types].xml" and "xl/sharedStrings.xml" match in
    // any letter case), or nullptr.
    const ZipEntry* find(std::string_view name) const;

    // One reader at a time: opening another entry ends the previous reader's use.
    Result<std::unique_ptr<ZipEntryReader>> openEntry(const ZipEntry& entry);

    // Inflates the whole entry and throws the data away: fails exactly when reading would.
    Status verifyEntry(const ZipEntry& entry);

    struct Impl;

private:
    explicit ZipPackage(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;
};

class ZipEntryReader {
public:
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Fills up to `capacity` bytes and returns how many; 0 once the entry is complete and its
    // checksum holds.
    Result<std::size_t> read(char* buffer, std::size_t capacity);

private:
    friend class ZipPackage;
    ZipEntryReader(ZipPackage::Impl& package, const ZipEntry& entry, void* file);

    ZipPackage::Impl& package_;
    const ZipEntry& entry_;
    void* file_;                  // zip_file_t
    std::uint64_t produced_ = 0;
};

}  // namespace wirebrief::xlsx
