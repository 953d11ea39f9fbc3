#include "readers/standard_netlist.h"

#include <algorithm>

#include "base/out_of_memory.h"
#include "readers/standard_patterns.h"
#include "readers/text_ops.h"

namespace wirebrief {
namespace {

// Every part block holds a "{" of its own, and every signal header two "*": a count of one byte
// bounds the entries a table will get, for reserving it (up to four million: enough of them).
constexpr std::size_t kMostReserved = std::size_t{4} << 20;

PartAttributes readAttributes(std::string_view body) {
    PartAttributes attributes;
    forEachMatch<AttributeFinder>(body, [&](const std::string_view* g) {
        const std::string_view name = g[1];
        if (name == "Description") {
            attributes.Description = trimText(g[2]);
        } else if (name == "Part Number") {
            attributes.PartNumber = trimText(g[2]);
        } else if (name == "Depop") {
            attributes.Depop = isTrueText(g[2]);
        }
    });
    return attributes;
}

}  // namespace

PartTable readStandardParts(std::string_view content) {
    PartTable parts;
    const std::size_t marker = content.find("*MISC*");
    if (marker == std::string_view::npos) return parts;
    parts.reserve(countRareByte(content.substr(marker), '{', kMostReserved));
    forEachMatch<PartBlockFinder>(content.substr(marker), [&](const std::string_view* g) {
        parts.prefetch(g[1]);  // its slot comes while the attributes are read
        parts.set(g[1], readAttributes(g[2]));
    });
    return parts;
}

NetTable readStandardNets(std::string_view content) {
    NetTable nets;
    const std::size_t marker = content.find("*NET*");
    if (marker == std::string_view::npos) return nets;
    const std::string_view text = content.substr(marker);
    auto offset = [&](std::string_view piece) { return static_cast<std::size_t>(piece.data() - text.data()); };

    // A pin token and the blank after it take at least four bytes: the section's size bounds
    // the pins (capped, so that a long section reserves nothing much).
    constexpr std::size_t kMostPinsReserved = std::size_t{4} << 20;
    nets.reserve(countRareByte(text, '*', kMostReserved) / 2 + 1, std::min(text.size() / 4 + 1, kMostPinsReserved));
    SignalHeaderFinder headers(text);
    NextOccurrence<std::string_view> sectionLines("\n*");  // before a section marker such as *MISC*, *PART* or *END*
    std::string_view header[2], next[2];
    bool found = headers.find(0, header);
    std::string_view name = found ? trimText(header[1]) : std::string_view();
    while (found) {
        const std::size_t regionStart = offset(header[0]) + header[0].size();
        const bool hasNext = headers.find(regionStart, next);
        const std::string_view nextName = hasNext ? trimText(next[1]) : std::string_view();
        if (hasNext) nets.prefetch(nextName);  // its slot comes while these pins are read
        // A pin region ends at the next header or at the next section line, whichever is first.
        const std::size_t sectionLine = sectionLines.at(text, regionStart);
        const std::size_t regionEnd = std::min(hasNext ? offset(next[0]) : text.size(),
                                               sectionLine == std::string_view::npos ? text.size() : sectionLine + 1);

        nets.startNet(name);
        forEachMatch<PinTokenFinder>(text.substr(regionStart, regionEnd - regionStart),
                                     [&](const std::string_view* g) { nets.addPin(g[1], g[2]); });
        header[0] = next[0];
        name = nextName;
        found = hasNext;
    }
    return nets;
}

Result<StandardNetlist> parseStandardNetlist(std::string_view content) {
    return guardMemory([&]() -> Result<StandardNetlist> {
        PartTable parts = readStandardParts(content);
        return StandardNetlist{std::move(parts), readStandardNets(content)};
    });
}

}  // namespace wirebrief
