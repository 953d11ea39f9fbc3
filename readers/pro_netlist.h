#pragma once
// The Pro netlist: pin names between BEGIN_COMPPINS and END_COMPPINS, nets between BEGIN_NETS and
// END_NETS.

#include <string>
#include <string_view>

#include "base/result.h"
#include "schematic/tables.h"

namespace wirebrief {

// The pin names of the first pin-name section. Content never fails.
PinNameTable parseSctNetlistPropertiesText(std::string_view content);

// The nets of the first net section. Content never fails.
NetTable parseSctNetlistConnectivityText(std::string_view content);

// The same from a file; the error is the file read's.
Result<PinNameTable> parseSctNetlistProperties(const std::string& path);
Result<NetTable> parseSctNetlistConnectivity(const std::string& path);

}  // namespace wirebrief
