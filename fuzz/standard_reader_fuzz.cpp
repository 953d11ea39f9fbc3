// The Standard netlist reader on any bytes: no crash, and the hand-written matchers agree with
// RE2 on every pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "readers/standard_netlist.h"
#include "unit/support/re2_pattern.h"
#include "readers/standard_patterns.h"

namespace {

using namespace wirebrief;

template <class Finder>
void compareWithReference(std::string_view pattern, std::string_view text) {
    static const Pattern reference(pattern);
    constexpr int G = Finder::kGroups;
    std::vector<std::string_view> want, got;
    reference.forEach<G + 1>(text, [&](const std::string_view* g) { want.insert(want.end(), g, g + G + 1); });
    forEachMatch<Finder>(text, [&](const std::string_view* g) { got.insert(got.end(), g, g + G + 1); });
    if (want.size() != got.size()) std::abort();
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i].data() != got[i].data() || want[i].size() != got[i].size()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    compareWithReference<PartBlockFinder>(kPartBlockPattern, text);
    compareWithReference<AttributeFinder>(kAttributePattern, text);
    compareWithReference<SignalHeaderFinder>(kSignalHeaderPattern, text);
    compareWithReference<PinTokenFinder>(kPinTokenPattern, text);
    auto netlist = parseStandardNetlist(text);
    if (!netlist) std::abort();  // content never fails
    // Every pin has a designator and a pin number, both views into the text.
    const NetTable& nets = netlist->Nets;
    for (uint32_t net = 0; net < nets.size(); ++net) {
        for (const PinRef& pin : nets.pins(net)) {
            if (pin.pin().empty() || pin.designator().empty()) std::abort();
        }
    }
    return 0;
}
