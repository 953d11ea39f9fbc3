#pragma once
// Date cells ("d") store an ISO 8601 text; a spreadsheet shows them as serial day numbers.

#include <optional>
#include <string_view>

namespace wirebrief::xlsx {

// The serial day number of a UTC date and time written as 2024-01-31T08:30:00Z,
// 20240131T083000Z or 20240131T083000 (a fraction of a second may follow the seconds, with "."
// or "," as the decimal point), in the 1900 date system (day 1 is 1900-01-01, with the phantom
// 1900-02-29 that the system counts) or, with `date1904`, the 1904 system (day 0 is 1904-01-01).
// Nothing for any other text or an impossible date.
std::optional<double> isoDateSerial(std::string_view text, bool date1904);

}  // namespace wirebrief::xlsx
