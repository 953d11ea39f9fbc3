#include "unit/support/compound_file_builder.h"

#include <cstdint>

namespace wirebrief::testing {

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::size_t kSector = 512;
constexpr std::size_t kMini = 64;

void put16(std::string& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

std::size_t roundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

}  // namespace

std::string compoundFile(const std::vector<std::pair<std::u16string, std::string>>& rootStreams) {
    // Place each stream: in the mini stream, or in regular sectors.
    std::string miniStream;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> starts;
    std::vector<std::string> bigStreams;
    for (const auto& [name, data] : rootStreams) {
        if (data.size() < 4096) {
            std::uint32_t first = static_cast<std::uint32_t>(miniStream.size() / kMini);
            std::size_t count = roundUp(data.size(), kMini) / kMini;
            for (std::size_t i = 0; i < count; ++i) miniFat.push_back(i + 1 < count ? first + i + 1 : kEnd);
            miniStream += data;
            miniStream.resize(roundUp(miniStream.size(), kMini), '\0');
            starts.push_back(count == 0 ? kEnd : first);
        } else {
            starts.push_back(0);  // set below
            bigStreams.push_back(data);
        }
    }
    std::size_t entries = rootStreams.size() + 1;
    std::size_t directorySectors = roundUp(entries * 128, kSector) / kSector;
    std::size_t miniFatSectors = roundUp(miniFat.size() * 4, kSector) / kSector;
    std::size_t miniStreamSectors = roundUp(miniStream.size(), kSector) / kSector;
    std::size_t bigSectors = 0;
    for (const std::string& data : bigStreams) bigSectors += roundUp(data.size(), kSector) / kSector;
    std::size_t dataSectors = directorySectors + miniFatSectors + miniStreamSectors + bigSectors;
    std::size_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < dataSectors + fatSectors) ++fatSectors;

    // Sector layout: FAT, directory, mini FAT, mini stream, big streams.
    std::vector<std::uint32_t> fat(fatSectors * (kSector / 4), kFree);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < fatSectors; ++i) fat[next++] = kFatSector;
    auto chain = [&](std::size_t count) {
        std::uint32_t first = count == 0 ? kEnd : next;
        for (std::size_t i = 0; i < count; ++i, ++next) fat[next] = i + 1 < count ? next + 1 : kEnd;
        return first;
    };
    std::uint32_t directoryStart = chain(directorySectors);
    std::uint32_t miniFatStart = chain(miniFatSectors);
    std::uint32_t miniStreamStart = chain(miniStreamSectors);
    std::size_t big = 0;
    for (std::size_t i = 0; i < rootStreams.size(); ++i) {
        if (rootStreams[i].second.size() >= 4096) {
            starts[i] = chain(roundUp(bigStreams[big++].size(), kSector) / kSector);
        }
    }

    std::string out(kSector * (1 + next), '\0');
    // Header.
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(signature[i]);
    put16(out, 24, 0x3E);
    put16(out, 26, 3);
    put16(out, 28, 0xFFFE);
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 44, static_cast<std::uint32_t>(fatSectors));
    put32(out, 48, directoryStart);
    put32(out, 56, 4096);
    put32(out, 60, miniFatStart);
    put32(out, 64, static_cast<std::uint32_t>(miniFatSectors));
    put32(out, 68, kEnd);
    for (std::size_t i = 0; i < 109; ++i) put32(out, 76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(i) : kFree);

    auto sectorAt = [](std::uint32_t sector) { return (static_cast<std::size_t>(sector) + 1) * kSector; };
    for (std::size_t i = 0; i < fat.size(); ++i) put32(out, sectorAt(static_cast<std::uint32_t>(i / 128)) + (i % 128) * 4, fat[i]);

    // Directory: the root, then the streams as a chain of right siblings.
    std::size_t directoryAt = sectorAt(directoryStart);
    for (std::size_t i = 0; i < directorySectors * 4; ++i) {
        std::size_t at = directoryAt + i * 128;
        put32(out, at + 68, kFree);
        put32(out, at + 72, kFree);
        put32(out, at + 76, kFree);
    }
    auto writeEntry = [&](std::size_t index, const std::u16string& name, int type, std::uint32_t start,
                          std::uint32_t size) {
        std::size_t at = directoryAt + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i) put16(out, at + 2 * i, name[i]);
        put16(out, at + 64, static_cast<std::uint32_t>((name.size() + 1) * 2));
        out[at + 66] = static_cast<char>(type);
        out[at + 67] = 1;  // black
        put32(out, at + 116, start);
        put32(out, at + 120, size);
    };
    writeEntry(0, u"Root Entry", 5, miniStream.empty() ? kEnd : miniStreamStart,
               static_cast<std::uint32_t>(miniStream.size()));
    if (!rootStreams.empty()) put32(out, directoryAt + 76, 1);
    for (std::size_t i = 0; i < rootStreams.size(); ++i) {
        writeEntry(i + 1, rootStreams[i].first, 2, starts[i], static_cast<std::uint32_t>(rootStreams[i].second.size()));
        if (i + 1 < rootStreams.size()) put32(out, directoryAt + (i + 1) * 128 + 72, static_cast<std::uint32_t>(i + 2));
    }

    // Mini FAT, mini stream, big streams.
    for (std::size_t i = 0; i < miniFat.size(); ++i) put32(out, sectorAt(miniFatStart) + 4 * i, miniFat[i]);
    if (!miniStream.empty()) out.replace(sectorAt(miniStreamStart), miniStream.size(), miniStream);
    for (std::size_t i = 0; i < rootStreams.size(); ++i) {
        const std::string& data = rootStreams[i].second;
        if (data.size() >= 4096) out.replace(sectorAt(starts[i]), data.size(), data);
    }
    return out;
}

std::string encryptionInfo(unsigned major, unsigned minor, std::size_t size) {
    std::string info(size, '\0');
    put16(info, 0, major);
    put16(info, 2, minor);
    put32(info, 4, major == 4 && minor == 4 ? 0x40 : 0x24);
    return info;
}

}  // namespace wirebrief::testing
