#pragma once
// Number, fraction and scientific sections of a format code applied to a value.

#include <string>

#include "readers/xlsx/format_code_parse.h"

namespace wirebrief::xlsx::numfmt {

// Appends `magnitude` (not negative) rendered through a Number, Fraction or Scientific section.
// With `minus`, a "-" leads the text unless the value shows as zero.
void renderNumberSection(const Section& section, double magnitude, bool minus, std::string& out);

}  // namespace wirebrief::xlsx::numfmt
