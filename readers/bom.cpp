#include "readers/bom.h"

namespace wirebrief {

// Placeholder until the workbook reader lands.
Result<PartTable> parseBOM(const std::string&) { return fail("zip: not a valid zip file"); }

}  // namespace wirebrief
