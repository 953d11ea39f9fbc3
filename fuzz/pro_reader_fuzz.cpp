// The Pro netlist readers on any bytes: no crash, and the hand-written matchers agree with RE2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "unit/support/re2_pattern.h"
#include "readers/pro_netlist.h"
#include "readers/pro_patterns.h"

namespace {

using namespace wirebrief;

void same(const std::string_view* want, const std::string_view* got, int count) {
    for (int i = 0; i < count; ++i) {
        if (want[i].data() != got[i].data() || want[i].size() != got[i].size()) std::abort();
    }
}

const Pattern& referenceFor(std::string_view pattern) {
    static std::map<const char*, std::unique_ptr<Pattern>> compiled;
    auto& slot = compiled[pattern.data()];
    if (!slot) slot = std::make_unique<Pattern>(pattern);
    return *slot;
}

template <class Match>
void compareFirst(std::string_view pattern, int groups, std::string_view text, Match&& match) {
    const Pattern& reference = referenceFor(pattern);
    std::string_view want[3], got[3];
    bool a = reference.find(text, 0, want, groups + 1);
    bool b = match(text, got);
    if (a != b) std::abort();
    if (a) same(want, got, groups + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    compareFirst(kPinSectionPattern, 1, text, findPinSection);
    compareFirst(kNetSectionPattern, 1, text, findNetSection);
    compareFirst(kComponentLinePattern, 2, text, matchComponentLine);
    compareFirst(kNetLinePattern, 2, text, matchNetLine);
    compareFirst(kEntryPattern, 2, text, matchEntry);
    {
        static const Pattern reference(kPinGroupPattern);
        std::vector<std::string_view> want, got;
        reference.forEach<2>(text, [&](const std::string_view* g) { want.insert(want.end(), g, g + 2); });
        forEachMatch<PinGroupFinder>(text, [&](const std::string_view* g) { got.insert(got.end(), g, g + 2); });
        if (want.size() != got.size()) std::abort();
        same(want.data(), got.data(), static_cast<int>(want.size()));
    }
    if (!parseProPinNames(text) || !parseProNets(text)) std::abort();  // content never fails
    return 0;
}
