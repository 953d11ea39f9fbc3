#pragma once
// The tokenizer of the fast path (xml_fast_path.h): reads the well-formed subset of XML that
// spreadsheet writers produce, one window of bytes after another, and hands each token to an
// XmlHandler as the Expat path would, once the token is whole and checked. The subset: UTF-8
// after an optional byte order mark; an XML declaration of version 1.0 (UTF-8, standalone);
// elements and attributes with ASCII names, at most one prefix each, namespace declarations
// anywhere; attribute values and text with the five predefined entities and character
// references; white space outside the root element. At anything else, and at anything that is
// not well-formed, it gives up at the start of that token and hands nothing of it on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/xlsx/xml_stream.h"

namespace wirebrief::xlsx {

// A token (a tag, or a text between two tags) longer than this goes to Expat, which takes text
// in pieces; it bounds what the fast path holds beyond one chunk.
inline constexpr std::size_t kMaxXmlTokenBytes = 1u << 20;
// A start tag with more attributes goes to Expat: the duplicate check compares every pair.
inline constexpr std::size_t kMaxXmlAttributes = 32;

// One part's tokens. The handler's stopWithError, stopParsing and syntaxError reach it while
// it exists.
class XmlSubsetTokenizer final : public XmlEventSource {
public:
    enum class State {
        Reading,    // wants more bytes, or is reading
        Finished,   // the part ended after its root element
        Stopped,    // the handler stopped the parse (with or without an error)
        GivingUp,   // the part goes to Expat from offset()
    };

    // Hands the events to `handler` until it is destroyed; `errorPrefix` goes before the
    // handler's syntaxError texts.
    XmlSubsetTokenizer(XmlHandler& handler, std::string_view errorPrefix);
    // The same for a stretch of `outer`'s part that begins between two child elements of the
    // element open at `depth` (1 for the root): in `outer`'s state down to that element, which
    // the stretch may not close (it gives up there). Its lines count from 0.
    XmlSubsetTokenizer(XmlHandler& handler, const XmlSubsetTokenizer& outer, std::size_t depth);
    ~XmlSubsetTokenizer() override { attach(handler_, nullptr); }
    XmlSubsetTokenizer(const XmlSubsetTokenizer&) = delete;
    XmlSubsetTokenizer& operator=(const XmlSubsetTokenizer&) = delete;

    // Reads the whole tokens of the bytes (`final`: no bytes follow) and returns how many bytes
    // they took; an incomplete token waits for more bytes.
    std::size_t read(const char* data, std::size_t size, bool final);

    State state() const { return state_; }
    // Of the first byte not read, counted from the start of the part's text (between reads).
    std::uint64_t offset() const { return offset_; }
    // How many elements are open.
    std::size_t depth() const { return depth_; }
    // What made it give up.
    const char* reason() const { return reason_; }
    // The handler's error, when it stopped with one.
    const std::optional<std::string>& error() const { return error_; }

    void stop(std::optional<std::string> error) override {
        if (state_ == State::Stopped) return;
        state_ = State::Stopped;
        error_ = std::move(error);
    }

    // Whether the two stand at the same point of a part's markup: reading, with the same open
    // elements and namespace bindings.
    bool sameState(const XmlSubsetTokenizer& other) const;
    // Moves on past a stretch that `stretch` read (all of its bytes) in this tokenizer's place.
    void passOver(const XmlSubsetTokenizer& stretch) {
        offset_ += stretch.offset_;
        line_ += stretch.line_;
    }

    std::string syntaxError(std::string_view reason) const override {
        return std::string(errorPrefix_) + xmlSyntaxError(line_, reason);
    }

private:
    enum class Where { Prolog, Content, Epilog };

    // Reading a token: complete, cut off by the end of the bytes at hand, or outside the subset.
    enum class Step { Done, More, Refused };

    // One namespace binding in scope.
    struct Binding {
        std::string prefix;  // empty for the default namespace
        std::string uri;     // empty: the default namespace undeclared
        XmlNamespace ns = XmlNamespace::None;
        unsigned depth = 0;  // of the element that declares it (0: always there)

        bool operator==(const Binding&) const = default;
    };

    // What an attribute's qualified name and value need beyond being taken as written.
    struct AttributeNotes {
        std::size_t prefixLength = 0;  // 0: no prefix
        bool declaration = false;      // xmlns or xmlns:prefix
        bool decode = false;           // the value holds references or white space other than spaces
    };

    // An element that is open: its qualified name (in names_) and its namespace.
    struct OpenElement {
        std::uint32_t nameStart = 0;
        std::uint32_t nameEnd = 0;
        std::uint32_t prefixLength = 0;
        XmlNamespace ns = XmlNamespace::None;
        bool declares = false;  // declares namespaces, which go out of scope with it

        bool operator==(const OpenElement&) const = default;

        std::string_view local(const std::string& names) const {
            std::size_t skip = prefixLength == 0 ? 0 : prefixLength + 1;
            return std::string_view(names.data() + nameStart + skip, nameEnd - nameStart - skip);
        }
    };

    Step readSpace(const char* p, const char* end, bool final, const char*& next);
    Step readProlog(const char* p, const char* end, bool final, const char*& next);
    Step readDeclaration(const char* p, const char* end, const char*& next);
    Step readContent(const char* p, const char* end, bool final, const char*& next);
    Step readText(const char* p, const char* end, bool final, const char*& next);
    // Moves `at` to the "<" that ends a text, counting its lines and noting whether it needs decoding.
    Step scanText(const char* end, bool final, const char*& at, unsigned long& lines, bool& decode);
    // Moves `at` past what text and attribute values read alike: a reference, a line end that
    // begins with CR, or a UTF-8 sequence (`kind`: which of them begins at `at`).
    Step scanCharacter(std::uint8_t kind, const char* end, const char*& at, unsigned long& lines, bool& decode);
    // A start tag: scanned whole first (its name, its attributes as written, with notes), then
    // checked, its namespaces bound and its attributes resolved, then handed on.
    struct StartTag {
        std::string_view name;          // qualified
        std::size_t prefixLength = 0;   // 0: no prefix
        std::size_t count = 0;          // attributes in written_ and notes_
        bool empty = false;             // "/>"
        bool declares = false, decode = false, prefixed = false;  // any of the attributes
        bool alike = false;             // two attribute names begin with the same byte (mod 64)
        std::uint64_t initials = 0;     // the attribute names' first bytes, a bit each (mod 64)
        unsigned long lines = 0;        // line ends inside the tag
    };
    Step readStartTag(const char* p, const char* end, const char*& next);
    Step scanStartTag(const char* p, const char* end, StartTag& tag, const char*& at);
    Step scanAttribute(const char* end, StartTag& tag, const char*& at);
    Step scanValue(const char* end, char quote, AttributeNotes& note, unsigned long& lines, const char*& at);
    bool hasDuplicateName(std::size_t count) const;
    // Attribute i's value, decoded into decoded_ when it needs it.
    std::string_view attributeValue(std::size_t i);
    Step bindNamespaces(std::size_t count);
    // The attributes but the declarations, in resolved_, each name in its namespace.
    Step resolveAttributes(std::size_t count, std::size_t& kept);
    void openElement(const StartTag& tag, XmlNamespace ns, const XmlAttributes& attributes);
    Step readEndTag(const char* p, const char* end, const char*& next);
    void giveUp(const char* reason) {
        state_ = State::GivingUp;
        reason_ = reason;
    }
    Step refuse(const char* reason) {
        giveUp(reason);
        return Step::Refused;
    }

    // Skips white space, counting line ends into `lines`. Between the parts of a tag there is
    // mostly none or one blank: those take no call (every white space byte is below "!").
    static const char* skipSpace(const char* p, const char* end, unsigned long& lines) {
        if (p < end && *p == ' ') ++p;
        if (p == end || static_cast<unsigned char>(*p) > ' ') return p;
        return skipMoreSpace(p, end, lines);
    }
    static const char* skipMoreSpace(const char* p, const char* end, unsigned long& lines);

    // A qualified name of the subset at p: its end, or nullptr when it is none (refused) or
    // reaches `end` (more bytes needed, `more` set).
    static const char* readName(const char* p, const char* end, std::size_t& prefixLength, bool& more);

    // Looks a prefix up among the bindings in scope; nullptr when it is not bound.
    const Binding* lookUp(std::string_view prefix) const {
        for (auto at = bindings_.rbegin(); at != bindings_.rend(); ++at) {
            if (at->prefix == prefix) return &*at;
        }
        return nullptr;
    }

    void refreshDefault() {
        const Binding* binding = lookUp("");
        defaultNs_ = binding != nullptr ? binding->ns : XmlNamespace::None;
    }

    // Ends the open element: its end event, and its bindings go out of scope; the root's ends the content.
    void closeElement();

    XmlHandler& handler_;
    std::string_view errorPrefix_;
    State state_ = State::Reading;
    Where where_ = Where::Prolog;
    const char* reason_ = "";
    std::optional<std::string> error_;
    std::uint64_t offset_ = 0;     // of the window being read
    const char* window_ = nullptr;
    unsigned long line_ = 1;

    std::vector<Binding> bindings_;
    XmlNamespace defaultNs_ = XmlNamespace::None;
    std::string names_;  // the qualified names of the open elements, one after another
    std::array<OpenElement, kMaxXmlDepth> open_;  // the first depth_ of them
    std::size_t depth_ = 0;
    std::size_t floor_ = 0;  // a stretch's parent element, which it may not close

    // A start tag's attributes as written (each name qualified, without a namespace), with notes;
    // and, when some of them need it, as resolved.
    std::array<XmlAttribute, kMaxXmlAttributes> written_;
    std::array<AttributeNotes, kMaxXmlAttributes> notes_;
    std::array<XmlAttribute, kMaxXmlAttributes> resolved_;
    std::string decoded_;  // the attribute values and the text that needed decoding
};

}  // namespace wirebrief::xlsx
