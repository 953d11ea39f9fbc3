#include "readers/xlsx/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "readers/xlsx/part_chunks.h"
#include "readers/xlsx/xml_encoding.h"

namespace wirebrief::xlsx {

namespace {

constexpr char kSeparator = '\x01';  // between namespace and local name; never in a URI
constexpr const char* kOutOfMemory = "out of memory";

constexpr std::string_view kTransitionalMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main\x01";

XmlName splitName(const char* raw) {
    // Nearly every element of a sheet is in the Transitional main namespace: recognise it by its
    // prefix before measuring anything.
    if (std::strncmp(raw, kTransitionalMain.data(), kTransitionalMain.size()) == 0) {
        return {XmlNamespace::Spreadsheet, std::string_view(raw + kTransitionalMain.size())};
    }
    std::string_view name(raw);
    std::size_t separator = name.rfind(kSeparator);
    if (separator == std::string_view::npos) return {XmlNamespace::None, name};
    return {classifyNamespace(name.substr(0, separator)), name.substr(separator + 1)};
}

}  // namespace

XmlNamespace classifyNamespace(std::string_view uri) {
    // string_view equality compares the lengths first, so most mismatches cost nothing.
    if (uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
        uri == "http://purl.oclc.org/ooxml/spreadsheetml/main") {
        return XmlNamespace::Spreadsheet;
    }
    if (uri == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
        uri == "http://purl.oclc.org/ooxml/officeDocument/relationships") {
        return XmlNamespace::Relationships;
    }
    if (uri == "http://schemas.openxmlformats.org/package/2006/relationships") {
        return XmlNamespace::PackageRelationships;
    }
    return XmlNamespace::Other;
}

std::optional<std::string_view> XmlAttributes::get(XmlNamespace ns, std::string_view local) const {
    for (const XmlAttribute* at = first_; at != first_ + count_; ++at) {
        if (at->name.ns == ns && at->name.local == local) return at->value;
    }
    return std::nullopt;
}

std::optional<std::string_view> XmlAttributes::getAnyNamespace(std::string_view local) const {
    for (const XmlAttribute* at = first_; at != first_ + count_; ++at) {
        if (at->name.local == local) return at->value;
    }
    return std::nullopt;
}

std::string xmlSyntaxError(unsigned long line, std::string_view reason) {
    return "XML syntax error on line " + std::to_string(line) + ": " + std::string(reason);
}

// One parse of one part: owns the Expat parser and the guards around it.
class XmlPartParser final : public XmlEventSource {
public:
    XmlPartParser(XmlHandler& handler, std::string_view errorPrefix, std::uint64_t resumeAt)
        : handler_(handler), errorPrefix_(errorPrefix), resumeAt_(resumeAt) {
        // The encoding is always given as UTF-8: parts in other encodings are decoded first,
        // and the declaration inside them no longer applies.
        parser_ = XML_ParserCreateNS("UTF-8", kSeparator);
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &XmlPartParser::onStart, &XmlPartParser::onEnd);
        XML_SetCharacterDataHandler(parser_, &XmlPartParser::onText);
        XML_SetDoctypeDeclHandler(parser_, &XmlPartParser::onDoctypeStart, &XmlPartParser::onDoctypeEnd);
        XML_SetEntityDeclHandler(parser_, &XmlPartParser::onEntityDeclaration);
        XML_SetSkippedEntityHandler(parser_, &XmlPartParser::onSkippedEntity);
        XML_SetDefaultHandlerExpand(parser_, &XmlPartParser::onOther);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
        attach(handler_, this);
    }

    ~XmlPartParser() override {
        attach(handler_, nullptr);
        if (parser_ != nullptr) XML_ParserFree(parser_);
    }

    XmlPartParser(const XmlPartParser&) = delete;
    XmlPartParser& operator=(const XmlPartParser&) = delete;

    Status run(ZipPackage& package, const ZipEntry& entry);

    void stop(std::optional<std::string> error) override {
        if (stopped_) return;
        stopped_ = true;
        error_ = std::move(error);
        XML_StopParser(parser_, XML_FALSE);
    }

    std::string syntaxError(std::string_view reason) const override {
        return std::string(errorPrefix_) + xmlSyntaxError(XML_GetCurrentLineNumber(parser_), reason);
    }

private:
    // Feeds decoded text; false once the parse has ended (an error or a stop).
    bool feed(const char* data, std::size_t size, bool final);

    // Where the current event ends in the part's text.
    std::uint64_t eventEnd() const {
        return static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_)) +
               static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_));
    }

    void noteEvent() { lastEventEnd_ = std::max(lastEventEnd_, eventEnd()); }

    // Events that end by resumeAt_ have reached the handler already. (The end of an empty
    // element is an event of no bytes at the end of its tag.)
    bool handedOn() const { return resumeAt_ != 0 && eventEnd() <= resumeAt_; }

    // Hands an event on unless it was handed on before. A handler that runs out of memory ends
    // the parse with that error; the exception never passes through Expat.
    template <class Event>
    void deliver(Event&& event) {
        if (handedOn()) return;
        try {
            event();
        } catch (const std::bad_alloc&) {
            stop(std::string(kOutOfMemory));
        }
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        if (parser.stopped_) return;
        parser.noteEvent();
        if (++parser.depth_ > kMaxXmlDepth) {
            parser.stop(parser.syntaxError("elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels"));
            return;
        }
        parser.deliver([&] {
            parser.attributes_.clear();
            for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
                parser.attributes_.push_back(XmlAttribute{splitName(at[0]), std::string_view(at[1])});
            }
            parser.handler_.startElement(splitName(name),
                                         XmlAttributes(parser.attributes_.data(), parser.attributes_.size()));
        });
    }

    static void XMLCALL onEnd(void* self, const XML_Char* name) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        if (parser.stopped_) return;
        parser.noteEvent();
        --parser.depth_;
        parser.deliver([&] { parser.handler_.endElement(splitName(name)); });
    }

    static void XMLCALL onText(void* self, const XML_Char* text, int length) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        if (parser.stopped_) return;
        parser.noteEvent();
        parser.deliver([&] { parser.handler_.characters(std::string_view(text, static_cast<std::size_t>(length))); });
    }

    // Every other piece of markup, comments and processing instructions among them (Expat hands
    // those to the default handler when they have none of their own).
    static void XMLCALL onOther(void* self, const XML_Char*, int) { static_cast<XmlPartParser*>(self)->noteEvent(); }

    // A document type declaration may name the root element and nothing more. An external
    // subset or a parameter entity reference makes Expat drop references to undefined entities
    // from attribute values without a word, and a declaration of attribute defaults would add
    // attributes that the part does not hold: either way the part would be read as something it
    // does not say. Entity declarations inside are refused as they come (below), so the check
    // waits for the end of the declaration.
    static void XMLCALL onDoctypeStart(void* self, const XML_Char*, const XML_Char* systemId,
                                       const XML_Char* publicId, int hasInternalSubset) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        parser.noteEvent();
        parser.doctypeDefines_ = systemId != nullptr || publicId != nullptr || hasInternalSubset != 0;
    }

    static void XMLCALL onDoctypeEnd(void* self) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        parser.noteEvent();
        if (parser.doctypeDefines_) {
            parser.stop(parser.syntaxError("a document type declaration may only name the root element"));
        }
    }

    // Entities are never expanded: a part that declares one is refused, which also rules out
    // entity expansion attacks and external entities.
    static void XMLCALL onEntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        parser.stop(parser.syntaxError("entity declarations are not allowed"));
    }

    static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int) {
        auto& parser = *static_cast<XmlPartParser*>(self);
        parser.stop(parser.syntaxError("undefined entity &" + std::string(name) + ";"));
    }

    XmlHandler& handler_;
    std::string_view errorPrefix_;
    std::uint64_t resumeAt_;
    XML_Parser parser_ = nullptr;
    std::vector<XmlAttribute> attributes_;
    unsigned depth_ = 0;
    bool stopped_ = false;
    bool doctypeDefines_ = false;  // the document type has an external ID or an internal subset
    std::optional<std::string> error_;
    std::uint64_t fed_ = 0;
    std::uint64_t lastEventEnd_ = 0;
};

bool XmlPartParser::feed(const char* data, std::size_t size, bool final) {
    while (size > 0 || final) {
        // Expat takes an int length.
        std::size_t piece = std::min<std::size_t>(size, 1u << 30);
        bool last = final && piece == size;
        if (XML_Parse(parser_, data, static_cast<int>(piece), last) != XML_STATUS_OK) {
            if (!stopped_) {
                stopped_ = true;
                XML_Error code = XML_GetErrorCode(parser_);
                error_ = code == XML_ERROR_NO_MEMORY ? std::string(kOutOfMemory) : syntaxError(XML_ErrorString(code));
            }
            return false;
        }
        fed_ += piece;
        if (fed_ - lastEventEnd_ > kMaxMarkupBytes) {
            stopped_ = true;
            error_ = syntaxError("a piece of markup is longer than " + std::to_string(kMaxMarkupBytes) + " bytes");
            return false;
        }
        data += piece;
        size -= piece;
        if (last) break;
    }
    return true;
}

Status XmlPartParser::run(ZipPackage& package, const ZipEntry& entry) {
    if (parser_ == nullptr) return fail(kOutOfMemory);
    auto opened = package.openEntry(entry);
    if (!opened) return fail(opened.error());
    PartChunks chunks(*opened.value(), kXmlChunkBytes, false);

    std::vector<char> chunk(kXmlChunkBytes);
    // The first bytes decide the encoding.
    auto head = chunks.readHead(chunk.data());
    if (!head) return fail(head.error());
    std::size_t have = head.value();
    if (have == 0) return success();  // an empty part

    auto encoding = sniffXmlEncoding(std::string_view(chunk.data(), have));
    if (!encoding) return fail(std::string(errorPrefix_) + encoding.error());
    std::unique_ptr<Utf8Decoder> decoder;
    if (encoding->name != "UTF-8") {
        auto created = Utf8Decoder::create(encoding->name);
        if (!created) return fail(std::string(errorPrefix_) + created.error());
        decoder = std::move(created).value();
    }
    std::size_t skip = encoding->bomLength;
    std::string decoded;

    for (;;) {
        std::string_view input(chunk.data() + skip, have - skip);
        skip = 0;
        if (decoder) {
            decoded.clear();
            decoder->decode(input, decoded, chunks.finished());
            input = decoded;
        }
        if (!feed(input.data(), input.size(), chunks.finished())) {
            if (error_) return fail(*error_);
            // After a stop the rest is still inflated and thrown away, so that its data is checked.
            return chunks.drain();
        }
        if (chunks.finished()) return success();
        auto got = chunks.read(chunk.data());
        if (!got) return fail(got.error());
        have = got.value();
    }
}

void XmlHandler::stopWithError(std::string text) {
    if (source_ != nullptr) source_->stop(std::move(text));
}

void XmlHandler::stopParsing() {
    if (source_ != nullptr) source_->stop(std::nullopt);
}

std::string XmlHandler::syntaxError(std::string_view reason) const {
    return source_ != nullptr ? source_->syntaxError(reason) : xmlSyntaxError(0, reason);
}

Status resumeXmlPart(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                     std::string_view xmlErrorPrefix, std::uint64_t resumeAt) {
    try {
        XmlPartParser parser(handler, xmlErrorPrefix, resumeAt);
        return parser.run(package, entry);
    } catch (const std::bad_alloc&) {
        return fail(kOutOfMemory);
    }
}

Status parseXmlPart(ZipPackage& package, const ZipEntry& entry, XmlHandler& handler,
                    std::string_view xmlErrorPrefix) {
    return resumeXmlPart(package, entry, handler, xmlErrorPrefix, 0);
}

}  // namespace wirebrief::xlsx
