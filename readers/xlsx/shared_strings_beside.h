#pragma once
// The shared strings read on a thread of their own while the sheet is read with them, as the
// largest part waits on nothing else. A string cell takes its text as soon as the text is in and
// waits for it only while it is not.
//
// What it gains: the shared strings leave the workbook read, which is the longest of a pro run's
// reads (see readBesideSharedStrings in shared_strings_beside.cpp for the figures). The result is
// the one that reading the strings first gives, which tests/e2e/thread_counts.py (one thread
// against two, every bundled board) and the XlsxWorkbook tests on shared strings check.

#include <functional>
#include <string_view>

#include "base/result.h"
#include "readers/xlsx/limits.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/zip_package.h"

namespace wirebrief::xlsx {

// Fills `strings` from `entry` of `package` (opened from `archive`) while readSheet() runs, and
// returns the strings' failure if they fail, else readSheet's result. `strings` must be empty.
// The strings are read through a second package of the same bytes, as a package reads one entry
// at a time; where that or a thread cannot be had, they are read first.
Status readBesideSharedStrings(std::string_view archive, ZipPackage& package, const ZipEntry& entry,
                               MemoryBudget& budget, SharedStrings& strings, const std::function<Status()>& readSheet);

}  // namespace wirebrief::xlsx
