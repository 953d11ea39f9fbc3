// Any bytes as a BOM workbook: parseBOM returns a table or an error, never crashes, hangs or
// leaks, and its table is the one that the sheet's rows, collected whole, give.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "unit/support/bom_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto difference = wirebrief::testing::bomDifference(bytes)) {
        std::fprintf(stderr, "%s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
