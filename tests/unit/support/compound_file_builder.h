#pragma once
// Compound files built inside tests: a root storage holding the given streams.

#include <string>
#include <utility>
#include <vector>

namespace wirebrief::testing {

// A version 3 compound file (512-byte sectors). Streams shorter than 4096 bytes go into the mini
// stream, longer ones into sectors of their own.
std::string compoundFile(const std::vector<std::pair<std::u16string, std::string>>& rootStreams);

// The first bytes of an EncryptionInfo stream of that version, padded to `size` bytes.
std::string encryptionInfo(unsigned major, unsigned minor, std::size_t size = 200);

}  // namespace wirebrief::testing
