#pragma once
// Streaming XML for the parts of a package: each part is inflated in chunks, decoded to UTF-8
// when it declares another encoding, and fed to Expat; handlers see elements and text as they
// pass. Nothing is held whole, no entity is ever expanded, and markup that would make Expat hold
// unbounded memory is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "readers/xlsx/zip_package.h"
#include "base/result.h"

namespace wirebrief::xlsx {

// Elements may nest this deep.
inline constexpr unsigned kMaxXmlDepth = 256;
// A single piece of markup (a tag with its attributes, a comment, a declaration) may be this
// long; Expat holds a piece whole while it reads it.
inline constexpr std::size_t kMaxMarkupBytes = 8u << 20;

// The namespaces a reader of workbooks looks at. The Strict conformance class's names stand for
// the Transitional ones.
enum class XmlNamespace : std::uint8_t {
    None,                   // no namespace
    Spreadsheet,            // SpreadsheetML main
    Relationships,          // officeDocument relationships (r:id attributes)
    PackageRelationships,   // the package's .rels parts
    Other,
};

struct XmlName {
    XmlNamespace ns = XmlNamespace::None;
    std::string_view local;

    bool is(XmlNamespace space, std::string_view name) const { return ns == space && local == name; }
};

// The attributes of one start tag, as Expat hands them over.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** raw) : raw_(raw) {}

    // The value of the attribute with that namespace and local name.
    std::optional<std::string_view> get(XmlNamespace ns, std::string_view local) const;
    // The value of an attribute without a namespace (most attributes of SpreadsheetML).
    std::optional<std::string_view> get(std::string_view local) const { return get(XmlNamespace::None, local); }
    // The first attribute of that local name in any namespace.
    std::optional<std::string_view> getAnyNamespace(std::string_view local) const;

private:
    const char** raw_;
};

class XmlPartParser;

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(const XmlName& name, const XmlAttributes& attributes) = 0;
    virtual void endElement(const XmlName& name) = 0;
    virtual void characters(std::string_view text) = 0;

protected:
    // Ends the parse with this error text.
    void stopWithError(std::string text);
    // Ends the parse without an error; the rest of the part is still inflated, so damage in
    // its data is still found.
    void stopParsing();
    // "XML syntax error on line N: reason" at the current position.
    std::string syntaxError(std::string_view reason) const;

private:
    friend class XmlPartParser;
    XmlPartParser* parser_ = nullptr;
};

// "XML syntax error on line N: reason".
std::string xmlSyntaxError(unsigned long line, std::string_view reason);

// Parses one part. A part of no bytes at all is empty: the handler sees nothing and the parse
// succeeds. Errors: the archive's, "XML syntax error on line N: reason" for markup that is not
// well-formed (or declares entities, has a document type declaration with more than the root
// element's name, nests too deep, or has an oversized piece of markup), an
// unsupported declared encoding, or whatever the handler stops with. `xmlErrorPrefix` goes
// before the XML errors (and the handler's syntaxError texts), not before the archive's.
Status parseXmlPart(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                    std::string_view xmlErrorPrefix = {});

}  // namespace wirebrief::xlsx
