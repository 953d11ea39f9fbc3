// The fast path of the sheet and shared-string parts against Expat: every input is one part,
// read both ways as a handler's events, as a sheet's rows and as a shared-string table; each
// reading must give the same result or the same error.
//
// The first three bytes say how, the rest is the part:
//   byte 0, flags: 0x01 deflated rather than stored; 0x02 a checksum that does not hold;
//     0x04 the recording handler stops with an error rather than without; 0x18 (both bits) white
//     space before the root element puts the end of the first chunk at byte
//     8 * byte 2 + (flags >> 5) of the part after its declaration (slower, so not every input);
//   byte 1: the element event at which the recording handler stops (0: it does not).
// Seeds (fuzz/corpus/xml_fast_path_fuzz/): the sheet and shared-string parts of the fixtures
// tests/data/xlsx/*.xlsx and examples/sensor-hub.xlsx, the sheet parts of the workbook_parts_fuzz
// corpus, and slices of a generated board's sheet and shared strings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "readers/xlsx/xml_stream.h"
#include "unit/support/workbook_builder.h"
#include "unit/support/xml_both_ways.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    using namespace wirebrief;
    const unsigned flags = data[0];
    testing::StopPlan stop{data[1], (flags & 0x04) != 0};
    std::string xml(reinterpret_cast<const char*>(data) + 3, size - 3);

    if ((flags & 0x18) == 0x18) {
        std::size_t body = 0;
        if (xml.compare(0, 5, "<?xml") == 0) {
            std::size_t close = xml.find("?>");
            if (close != std::string::npos) body = close + 2;
        }
        std::size_t boundary = 8 * std::size_t{data[2]} + (flags >> 5);
        if (body + boundary < xlsx::kXmlChunkBytes) {
            xml.insert(body, std::string(xlsx::kXmlChunkBytes - body - boundary, ' '));
        }
    }
    std::string archive = testing::onePartArchive(xml, (flags & 0x01) != 0);
    if (flags & 0x02) {
        testing::setZipField(archive, 0, testing::ZipField::Crc, testing::getU32(archive, 14) ^ 0x80);
    }
    if (auto difference = testing::fastPathDifference(archive, stop)) {
        std::fprintf(stderr, "%s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
