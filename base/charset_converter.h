#pragma once
// A converter from a character encoding to UTF-8, piece by piece: the system's (iconv on POSIX,
// the code pages of the Windows API on Windows).

#include <cstddef>
#include <optional>
#include <utility>

namespace wirebrief {

class CharsetConverter {
public:
    // A converter from the encoding of iconv's name `from` ("CP1252", "UTF-16LE", "KOI8-R", ...),
    // or nothing where the system has no converter for it.
    static std::optional<CharsetConverter> open(const char* from);
    ~CharsetConverter();
    CharsetConverter(CharsetConverter&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    CharsetConverter& operator=(CharsetConverter&& other) = delete;
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    // Why convert() stopped: all input converted; no room left in the output; an incomplete
    // sequence at the input's end; an invalid sequence where `in` stands.
    enum class Stop { kDone, kOutputFull, kIncomplete, kInvalid };

    // Converts from `in` (`inLeft` bytes) into `out` (room for `outLeft` bytes) as far as it
    // goes, advancing all four.
    Stop convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);

    // Writes what returns a stateful encoding to its initial state, as far as `out` has room.
    void finish(char*& out, std::size_t& outLeft);

private:
    explicit CharsetConverter(void* state) : state_(state) {}
    void* state_;
};

}  // namespace wirebrief
