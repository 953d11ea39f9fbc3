#pragma once
// Streaming XML for the parts of a package: each part is inflated in chunks, decoded to UTF-8
// when it declares another encoding, and fed to Expat; handlers see elements and text as they
// pass. Nothing is held whole, no entity is ever expanded, and markup that would make Expat hold
// unbounded memory is refused. The sheet and shared-string parts take a faster way for the
// common case (xml_fast_path.h) that hands the same events to the same handlers.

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

// How a part's data is read: at least this much before the encoding is decided, then a chunk
// at a time. Every reader of XML parts reads in the same steps (part_chunks.h), so damage in the
// archive surfaces at the same point whichever reads.
inline constexpr std::size_t kXmlSniffBytes = 1024;
inline constexpr std::size_t kXmlChunkBytes = 128 * 1024;

// The namespaces a reader of workbooks looks at. The Strict conformance class's names stand for
// the Transitional ones.
enum class XmlNamespace : std::uint8_t {
    None,                   // no namespace
    Spreadsheet,            // SpreadsheetML main
    Relationships,          // officeDocument relationships (r:id attributes)
    PackageRelationships,   // the package's .rels parts
    Other,
};

// The namespace that a namespace name stands for.
XmlNamespace classifyNamespace(std::string_view uri);

struct XmlName {
    XmlNamespace ns = XmlNamespace::None;
    std::string_view local;

    bool is(XmlNamespace space, std::string_view name) const { return ns == space && local == name; }
};

struct XmlAttribute {
    XmlName name;  // an attribute without a prefix has no namespace
    std::string_view value;
};

// The attributes of one start tag, in document order; namespace declarations are not among them.
class XmlAttributes {
public:
    XmlAttributes(const XmlAttribute* first, std::size_t count) : first_(first), count_(count) {}

    // The value of the attribute with that namespace and local name.
    std::optional<std::string_view> get(XmlNamespace ns, std::string_view local) const;
    // The value of an attribute without a namespace (most attributes of SpreadsheetML).
    std::optional<std::string_view> get(std::string_view local) const { return get(XmlNamespace::None, local); }
    // The first attribute of that local name in any namespace.
    std::optional<std::string_view> getAnyNamespace(std::string_view local) const;

    const XmlAttribute* begin() const { return first_; }
    const XmlAttribute* end() const { return first_ + count_; }

private:
    const XmlAttribute* first_;
    std::size_t count_;
};

class XmlHandler;

// What hands a handler its events (Expat, or the fast path) and takes its requests to stop.
class XmlEventSource {
public:
    virtual ~XmlEventSource() = default;
    // Ends the parse, with an error text or without.
    virtual void stop(std::optional<std::string> error) = 0;
    // The error prefix and "XML syntax error on line N: reason" at the current position.
    virtual std::string syntaxError(std::string_view reason) const = 0;

protected:
    static void attach(XmlHandler& handler, XmlEventSource* source);
};

// Sees the events it overrides and lets the others pass; a plain XmlHandler sees none, for parts
// that only have to be well-formed.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(const XmlName&, const XmlAttributes&) {}
    virtual void endElement(const XmlName&) {}
    virtual void characters(std::string_view) {}

protected:
    // Ends the parse with this error text.
    void stopWithError(std::string text);
    // Ends the parse without an error; the rest of the part is still inflated, so damage in
    // its data is still found.
    void stopParsing();
    // "XML syntax error on line N: reason" at the current position.
    std::string syntaxError(std::string_view reason) const;

private:
    friend class XmlEventSource;
    XmlEventSource* source_ = nullptr;
};

inline void XmlEventSource::attach(XmlHandler& handler, XmlEventSource* source) { handler.source_ = source; }

// "XML syntax error on line N: reason".
std::string xmlSyntaxError(unsigned long line, std::string_view reason);

// Parses one part. A part of no bytes at all is empty: the handler sees nothing and the parse
// succeeds. Errors: the archive's, "XML syntax error on line N: reason" for markup that is not
// well-formed (or declares entities, has a document type declaration with more than the root
// element's name, nests too deep, or has an oversized piece of markup), an
// unsupported declared encoding, "out of memory", or whatever the handler stops with.
// `xmlErrorPrefix` goes before the XML errors (and the handler's syntaxError texts), not before
// the archive's.
Status parseXmlPart(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                    std::string_view xmlErrorPrefix = {});

// Parses one part as parseXmlPart does, but hands the handler only the events that begin at or
// after byte `resumeAt` of the part's text (counted after a byte order mark): a reader that
// handed on the events before that point and then gave up continues here.
Status resumeXmlPart(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                     std::string_view xmlErrorPrefix, std::uint64_t resumeAt);

}  // namespace wirebrief::xlsx
