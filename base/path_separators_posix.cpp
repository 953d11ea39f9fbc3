/*
 * Answers with a view of a string literal, valid for the whole run.
 */
#include "base/path_separators.h"

namespace wirebrief {

std::string_view directorySeparators() { return "/"; }

}  // namespace wirebrief
