// The brief reader on any bytes: an error that names the document, or a brief whose records
// stay within its arrays; a brief compared with itself has no changes, and its change document
// against an empty brief is written in both notations.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compare/brief_diff.h"
#include "compare/change_json.h"
#include "compare/change_yaml.h"
#include "readers/brief_reader.h"

using namespace wirebrief;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Result<Brief> read = readBrief("fuzz.yaml", FileContent(bytes));
    if (!read) {
        check(read.error().rfind("fuzz.yaml:", 0) == 0);
        return 0;
    }
    const Brief& brief = read.value();
    for (const BriefComponent& c : brief.Components) check(c.FirstPin + c.PinCount <= brief.Pins.size());
    for (const BriefNet& n : brief.Nets) check(n.FirstPin + n.PinCount <= brief.NetPins.size());
    check(compareBriefs(brief, brief).empty());

    Result<Brief> empty = readBrief("empty.yaml", FileContent(std::string_view("components: {}\nnets: {}\n")));
    check(empty.ok());
    const BriefChanges added = compareBriefs(empty.value(), brief);
    check(added.ComponentsAdded.size() == brief.Components.size());
    check(!changeDocumentYaml(added).empty());
    check(!changeDocumentJson(added).empty());
    return 0;
}
