#pragma once
// The character encoding of an XML part: found from its byte order mark or its declaration,
// named by the labels of the WHATWG Encoding Standard, and decoded to UTF-8 by the system's
// converter (base/charset_converter.h).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/charset_converter.h"
#include "base/result.h"

namespace wirebrief::xlsx {

// The encoding name that a label stands for ("latin1" gives "windows-1252", "utf8" gives
// "UTF-8"), or nothing for a label that names no encoding. Surrounding ASCII white space and
// letter case do not matter.
std::optional<std::string_view> encodingForLabel(std::string_view label);

struct XmlEncoding {
    std::string name;          // an encoding name of the standard, "UTF-8" when undeclared
    std::size_t bomLength = 0; // bytes of byte order mark to skip
};

// Decides the encoding from the first bytes of a part (at least the XML declaration, when it
// has one): a byte order mark wins, then UTF-16 markup without one, then the declared label.
// An unknown label fails with a clear error.
Result<XmlEncoding> sniffXmlEncoding(std::string_view head);

// Streams bytes of one encoding into UTF-8. Bytes that are not valid in the encoding become
// U+FFFD, as the standard's decoders do.
class Utf8Decoder {
public:
    // Fails for an encoding that the system cannot convert.
    static Result<std::unique_ptr<Utf8Decoder>> create(const std::string& encodingName);
    Utf8Decoder(const Utf8Decoder&) = delete;
    Utf8Decoder& operator=(const Utf8Decoder&) = delete;

    // Appends the UTF-8 of `input` to `out`; an incomplete sequence at the end waits for the
    // next call, or becomes U+FFFD when `final`.
    void decode(std::string_view input, std::string& out, bool final);

private:
    explicit Utf8Decoder(CharsetConverter converter) : converter_(std::move(converter)) {}
    CharsetConverter converter_;
    std::string pending_;
};

}  // namespace wirebrief::xlsx
