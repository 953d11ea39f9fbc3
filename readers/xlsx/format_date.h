#pragma once
// Date and time sections of a format code applied to a serial day number.

#include <string>

#include "readers/xlsx/format_code_parse.h"

namespace wirebrief::xlsx::numfmt {

// Appends `serial` rendered through a Date section, in the 1900 date system (with its day
// 1900-02-29) or the 1904 one. A serial outside the calendar (negative, or past 9999-12-31)
// gives what a spreadsheet shows for a date it cannot draw: "########", as wide as a cell of
// the default column width.
void renderDateSection(const Section& section, double serial, bool date1904, std::string& out);

}  // namespace wirebrief::xlsx::numfmt
