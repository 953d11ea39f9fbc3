#include "readers/xlsx/compound_file.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace wirebrief::xlsx {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr unsigned kHeaderFatSlots = 109;

std::uint16_t readU16(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      (static_cast<unsigned char>(data[at + 1]) << 8));
}

std::uint32_t readU32(std::string_view data, std::size_t at) {
    return static_cast<std::uint32_t>(readU16(data, at)) |
           (static_cast<std::uint32_t>(readU16(data, at + 2)) << 16);
}

// The directory of a compound file, read with every offset checked against the data, so that
// a damaged or hostile file gives "not found" rather than a crash or an endless loop.
class CompoundDirectory {
public:
    explicit CompoundDirectory(std::string_view data) : data_(data) {}

    bool load() {
        if (data_.size() < kHeaderSize) return false;
        if (readU16(data_, 28) != 0xFFFE) return false;  // byte order mark
        unsigned shift = readU16(data_, 30);
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = std::size_t{1} << shift;
        if (readU16(data_, 32) != 6) return false;  // mini sectors of 64 bytes
        miniCutoff_ = readU32(data_, 56);
        return loadFat() && loadDirectory();
    }

    // The first `count` bytes of the stream of that name among the root storage's children.
    std::optional<std::string_view> rootStreamStart(std::u16string_view name, std::size_t count) const {
        std::optional<std::size_t> entry = findRootChild(name);
        if (!entry) return std::nullopt;
        std::size_t at = *entry * kDirectoryEntrySize;
        if (static_cast<unsigned char>(directory_[at + 66]) != 2) return std::nullopt;  // not a stream
        std::uint32_t start = readU32(directory_, at + 116);
        std::uint64_t size = readU32(directory_, at + 120);
        if (size < count) return std::nullopt;
        if (size >= miniCutoff_) return sectorBytes(start, 0, count);
        // A small stream lives in the mini stream, which is the root entry's own stream.
        std::uint32_t rootStart = readU32(directory_, 116);
        std::uint64_t offset = static_cast<std::uint64_t>(start) * miniSectorSize_;
        std::optional<std::uint32_t> sector = chainSector(rootStart, offset / sectorSize_);
        if (!sector) return std::nullopt;
        return sectorBytes(*sector, static_cast<std::size_t>(offset % sectorSize_), count);
    }

private:
    std::optional<std::string_view> sectorBytes(std::uint32_t sector, std::size_t offset,
                                                std::size_t count) const {
        if (sector > kLastRegularSector || offset + count > sectorSize_) return std::nullopt;
        std::uint64_t at = (static_cast<std::uint64_t>(sector) + 1) * sectorSize_ + offset;
        if (at + count > data_.size()) return std::nullopt;
        return data_.substr(static_cast<std::size_t>(at), count);
    }

    // The sector `steps` links down the chain that begins at `sector`.
    std::optional<std::uint32_t> chainSector(std::uint32_t sector, std::uint64_t steps) const {
        if (steps >= fat_.size()) return std::nullopt;
        for (std::uint64_t i = 0; i < steps; ++i) {
            if (sector >= fat_.size()) return std::nullopt;
            sector = fat_[sector];
        }
        return sector <= kLastRegularSector ? std::optional(sector) : std::nullopt;
    }

    bool appendFatSector(std::uint32_t sector) {
        std::optional<std::string_view> bytes = sectorBytes(sector, 0, sectorSize_);
        if (!bytes) return false;
        for (std::size_t i = 0; i < sectorSize_; i += 4) fat_.push_back(readU32(*bytes, i));
        return true;
    }

    bool loadFat() {
        std::uint32_t fatSectors = readU32(data_, 44);
        std::size_t sectorsInFile = data_.size() / sectorSize_;
        if (fatSectors > sectorsInFile) return false;
        std::uint32_t loaded = 0;
        for (unsigned i = 0; i < kHeaderFatSlots && loaded < fatSectors; ++i, ++loaded) {
            if (!appendFatSector(readU32(data_, 76 + 4 * i))) return false;
        }
        // Further FAT sector numbers stand in a chain of DIFAT sectors, each ending with the
        // number of the next one.
        std::uint32_t difat = readU32(data_, 68);
        std::size_t perSector = sectorSize_ / 4 - 1;
        for (std::size_t hops = 0; loaded < fatSectors; ++hops) {
            if (hops > sectorsInFile) return false;
            std::optional<std::string_view> bytes = sectorBytes(difat, 0, sectorSize_);
            if (!bytes) return false;
            for (std::size_t i = 0; i < perSector && loaded < fatSectors; ++i, ++loaded) {
                if (!appendFatSector(readU32(*bytes, 4 * i))) return false;
            }
            difat = readU32(*bytes, 4 * perSector);
        }
        return true;
    }

    bool loadDirectory() {
        std::uint32_t sector = readU32(data_, 48);
        std::size_t sectorsInFile = data_.size() / sectorSize_;
        for (std::size_t hops = 0; sector <= kLastRegularSector; ++hops) {
            // A chain longer than the file has sectors runs in a circle.
            if (hops > sectorsInFile || sector >= fat_.size()) return false;
            std::optional<std::string_view> bytes = sectorBytes(sector, 0, sectorSize_);
            if (!bytes) return false;
            directory_.append(*bytes);
            sector = fat_[sector];
        }
        return directory_.size() >= kDirectoryEntrySize;
    }

    std::size_t entryCount() const { return directory_.size() / kDirectoryEntrySize; }

    bool nameIs(std::size_t entry, std::u16string_view name) const {
        std::size_t at = entry * kDirectoryEntrySize;
        std::size_t length = readU16(directory_, at + 64);  // in bytes, the final NUL included
        if (length != (name.size() + 1) * 2) return false;
        // Directory names compare without regard to ASCII letter case.
        auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (upper(static_cast<char16_t>(readU16(directory_, at + 2 * i))) != upper(name[i])) return false;
        }
        return true;
    }

    // The children of a storage form a tree through their left and right sibling links.
    std::optional<std::size_t> findRootChild(std::u16string_view name) const {
        std::vector<bool> seen(entryCount(), false);
        std::vector<std::uint32_t> pending{readU32(directory_, 76)};
        while (!pending.empty()) {
            std::uint32_t entry = pending.back();
            pending.pop_back();
            if (entry == kNoStream || entry >= entryCount() || seen[entry]) continue;
            seen[entry] = true;
            if (nameIs(entry, name)) return entry;
            std::size_t at = entry * kDirectoryEntrySize;
            pending.push_back(readU32(directory_, at + 68));
            pending.push_back(readU32(directory_, at + 72));
        }
        return std::nullopt;
    }

    std::string_view data_;
    std::size_t sectorSize_ = 512;
    std::size_t miniSectorSize_ = 64;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::string directory_;
};

}  // namespace

CompoundFileKind classifyCompoundFile(std::string_view data) {
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0)
        return CompoundFileKind::NotCompound;
    CompoundDirectory directory(data);
    if (!directory.load()) return CompoundFileKind::Other;
    std::optional<std::string_view> version = directory.rootStreamStart(u"EncryptionInfo", 4);
    if (!version) return CompoundFileKind::Other;
    std::uint16_t major = readU16(*version, 0);
    std::uint16_t minor = readU16(*version, 2);
    bool agile = major == 4 && minor == 4;
    bool standard = minor == 2 && major >= 2 && major <= 4;
    // Extensible encryption (minor 3) and the rest are kinds this program does not recognise.
    return agile || standard ? CompoundFileKind::EncryptedWorkbook : CompoundFileKind::Other;
}

}  // namespace wirebrief::xlsx
