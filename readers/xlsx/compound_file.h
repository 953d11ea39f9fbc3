#pragma once
// Compound files (the container of the workbook format that preceded the zip package, and of
// password-protected packages): just enough of their directory to tell the two apart.

#include <string_view>

namespace wirebrief::xlsx {

enum class CompoundFileKind {
    NotCompound,         // the data does not begin with the compound-file signature
    EncryptedWorkbook,   // an "EncryptionInfo" stream of the agile or the standard kind
    Other,               // any other compound file, a damaged one included
};

// Looks only at the start of the data for the signature (the eight bytes D0 CF 11 E0 A1 B1 1A
// E1); a package that merely contains the signature somewhere (an embedded object, say) is not a
// compound file.
CompoundFileKind classifyCompoundFile(std::string_view data);

}  // namespace wirebrief::xlsx
