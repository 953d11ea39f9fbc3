#pragma once
// The Pro netlist: pin names between BEGIN_COMPPINS and END_COMPPINS, nets between BEGIN_NETS and
// END_NETS. Found by six patterns (readers/pro_patterns.h); only the first section of each kind
// is read.

#include <string_view>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

// The pin names of the first pin-name section. The table views into `content`, which must outlive
// it. Content never fails; the only error is "out of memory".
Result<PinNameTable> parseProPinNames(std::string_view content);

// The nets of the first net section, likewise.
Result<NetTable> parseProNets(std::string_view content);

}  // namespace wirebrief
