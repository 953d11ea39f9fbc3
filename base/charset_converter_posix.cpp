#include "base/charset_converter.h"

#include <cerrno>
#include <iconv.h>

namespace wirebrief {

std::optional<CharsetConverter> CharsetConverter::open(const char* from) {
    iconv_t converter = ::iconv_open("UTF-8", from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    return CharsetConverter(converter);
}

CharsetConverter::~CharsetConverter() {
    if (state_ != nullptr) ::iconv_close(static_cast<iconv_t>(state_));
}

CharsetConverter::Stop CharsetConverter::convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    char* input = const_cast<char*>(in);
    const std::size_t result = ::iconv(static_cast<iconv_t>(state_), &input, &inLeft, &out, &outLeft);
    in = input;
    if (result != static_cast<std::size_t>(-1)) return Stop::kDone;
    if (errno == E2BIG) return Stop::kOutputFull;
    if (errno == EINVAL) return Stop::kIncomplete;
    return Stop::kInvalid;
}

void CharsetConverter::finish(char*& out, std::size_t& outLeft) {
    ::iconv(static_cast<iconv_t>(state_), nullptr, nullptr, &out, &outLeft);
}

}  // namespace wirebrief
