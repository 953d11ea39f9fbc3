/*
 * Turns UTF-8 bytes, in whatever pieces they come, into start, end and text events for a plain
 * subset of XML, and refuses the rest. read() takes one token at a time: a scan checks it whole,
 * and only then is the element stack changed and the handler called. A token that the bytes cut
 * off is left unread, and the caller must pass it again in front of what follows. Text and
 * attribute values are views of the input unless something in them has to be replaced. A second
 * constructor copies the surroundings of a stretch, so that it can be read apart and its end
 * compared with sameState().
 */
#include "readers/xlsx/xml_subset_tokenizer.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"

namespace wirebrief::xlsx {

namespace {

// Bound to the prefix "xml" from the start. bindNamespaces refuses a declaration that names this
// or the next one.
constexpr std::string_view kXmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespaceUri = "http://www.w3.org/2000/xmlns/";

// What a byte is in text or in an attribute value.
enum MarkupByte : std::uint8_t {
    kPlain,      // itself
    kLess,       // "<"
    kAmpersand,  // "&": a reference
    kBracket,    // "]": in text, may begin the forbidden "]]>"
    kQuote,      // a quotation mark: in an attribute value, may end it
    kSpace,      // tab: a space in an attribute value
    // counted as a line; itself in text, a space in an attribute value
    kLineFeed,
    kReturn,     // CR: with a following LF, one line end
    kControl,    // not a character of XML
    kMultibyte,  // begins a UTF-8 sequence (or is no character)
};

// The single assignments must follow the ranges: tab, LF and CR lie below 0x20 and would otherwise
// stay control characters. Quotation marks are plain in text and "]" is plain in a value, as they
// end nothing there. The space is plain in both, since it is handed on unchanged.
constexpr std::array<std::uint8_t, 256> byteClasses(bool inValue) {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[c] = kControl;
    for (int c = 0x80; c < 0x100; ++c) classes[c] = kMultibyte;
    classes['\t'] = inValue ? kSpace : kPlain;
    classes['\n'] = kLineFeed;
    classes['\r'] = kReturn;
    classes['<'] = kLess;
    classes['&'] = kAmpersand;
    if (inValue) {
        classes['"'] = classes['\''] = kQuote;
    } else {
        classes[']'] = kBracket;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kTextBytes = byteClasses(false);
constexpr std::array<std::uint8_t, 256> kValueBytes = byteClasses(true);

// Names of the subset: ASCII only.
enum NameClass : std::uint8_t { kNotName = 0, kNameStart = 1, kNameChar = 2 };

// Two separate bits: a letter passes both tests, a digit only the second, so "c1" is a name and
// "1c" is not. The colon has neither, which makes readName stop at it and judge it by itself.
constexpr std::array<std::uint8_t, 256> nameClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart | kNameChar;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart | kNameChar;
    classes['_'] = kNameStart | kNameChar;
    for (int c = '0'; c <= '9'; ++c) classes[c] = kNameChar;
    classes['-'] = classes['.'] = kNameChar;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kNameBytes = nameClasses();

// White space: what ends a line is counted.
enum SpaceClass : std::uint8_t { kNoSpace = 0, kBlank = 1, kNewLine = 2, kCarriageReturn = 3 };

// CR is kept apart from LF so that skipMoreSpace can count CR LF as one line.
constexpr std::array<std::uint8_t, 256> spaceClasses() {
    std::array<std::uint8_t, 256> classes{};
    classes[' '] = classes['\t'] = kBlank;
    classes['\n'] = kNewLine;
    classes['\r'] = kCarriageReturn;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kSpaceBytes = spaceClasses();

inline unsigned char byteAt(const char* p) { return static_cast<unsigned char>(*p); }
inline bool isSpace(char c) { return kSpaceBytes[static_cast<unsigned char>(c)] != kNoSpace; }

// Needed for characters given by number, which the byte tables never see: "&#0;" and "&#xD800;"
// fail here.
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence of one character of XML at p (not ASCII): 0 when it is none,
// -1 when the bytes end inside it.
int multibyteLength(const char* p, const char* end) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    unsigned lead = s[0];
    int length = 0;
    // Only the second byte's range depends on the lead. E2 82 AC passes with length 3; E0 80 80
    // fails, as 80 is below A0.
    unsigned low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, and a lead above F4 would pass U+10FFFF;
    // these and stray continuation bytes fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Tested before the following bytes are looked at, so nothing beyond `end` is read. A bad
    // sequence cut off here is found when it is passed again with more bytes.
    if (end - p < length) return -1;
    if (s[1] < low || s[1] > high) return 0;
    for (int i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    }
    if (lead == 0xEF && s[1] == 0xBF && s[2] >= 0xBE) return 0;  // U+FFFE and U+FFFF
    return length;
}

// A reference at p ("&..."): its length and character, 0 when it is not one of the five
// predefined entities or a character reference to a character of XML, -1 when the bytes end
// inside it.
int referenceLength(const char* p, const char* end, char32_t& character) {
    const char* at = p + 1;
    if (at == end) return -1;
    if (*at == '#') {
        ++at;
        if (at == end) return -1;
        // Only a small "x" marks hexadecimal: "&#X41;" ends up with no digits and gives 0.
        bool hex = *at == 'x';
        if (hex) ++at;
        std::uint32_t value = 0;
        std::size_t digits = 0;
        for (;; ++at, ++digits) {
            if (at == end) return -1;
            char c = *at;
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                break;
            }
            value = value * (hex ? 16 : 10) + digit;
            // Checked after each digit, so the value cannot wrap: the largest it reaches is
            // 0x10FFFF * 16 + 15. Leading zeros never raise it, so the digit count is limited as
            // well. For "&#x41;" the value goes 4, 65, and the length returned is 6.
            if (value > 0x10FFFF || digits > 16) return 0;
        }
        if (digits == 0 || *at != ';' || !isXmlChar(value)) return 0;
        character = value;
        return static_cast<int>(at + 1 - p);
    }
    // Takes up to five letters, one more than the longest known name has, so a long run of letters
    // is refused without waiting for its end.
    const char* name = at;
    while (at < end && at - name < 5 && *at >= 'a' && *at <= 'z') ++at;
    if (at == end) return -1;
    if (*at != ';') return 0;
    std::string_view entity(name, static_cast<std::size_t>(at - name));
    if (entity == "lt") {
        character = '<';
    } else if (entity == "gt") {
        character = '>';
    } else if (entity == "amp") {
        character = '&';
    } else if (entity == "quot") {
        character = '"';
    } else if (entity == "apos") {
        character = '\'';
    } else {
        return 0;
    }
    return static_cast<int>(at + 1 - p);
}

// Appends the text of checked bytes with references replaced; in an attribute value each white
// space character becomes a space (CR LF one space), in text CR LF and a lone CR become LF.
void appendDecoded(const char* p, const char* end, bool inValue, std::string& out) {
    // The bytes must have passed scanText or scanValue: only then does referenceLength give a
    // positive length here and the loop move on. A character from a reference is appended as it
    // is, so "&#10;" in a value stays a line feed while a written line feed becomes a space.
    while (p < end) {
        const char* plain = p;
        while (p < end && *p != '&' && *p != '\r' && !(inValue && (*p == '\n' || *p == '\t'))) ++p;
        out.append(plain, static_cast<std::size_t>(p - plain));
        if (p == end) break;
        if (*p == '&') {
            char32_t character = 0;
            p += referenceLength(p, end, character);
            appendUtf8(out, character);
            continue;
        }
        if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
        ++p;
        out += inValue ? ' ' : '\n';
    }
}

}  // namespace

XmlSubsetTokenizer::XmlSubsetTokenizer(XmlHandler& handler, std::string_view errorPrefix)
    : handler_(handler), errorPrefix_(errorPrefix) {
    // Depth 0 lies below the root's 1, so closeElement, which drops bindings of depth 1 and more,
    // never removes this one.
    bindings_.push_back(Binding{"xml", std::string(kXmlNamespaceUri), XmlNamespace::Other, 0});
    // From here on the handler's stops and syntaxError calls go to this tokenizer.
    attach(handler_, this);
}

// `depth` must be at least 1 and at most the depth of `outer`, as the parent's entry is
// open_[depth - 1]. With `outer` three deep and a depth of 2, the third element, its name and its
// declarations are left out, as though it had closed before the stretch begins. Lines count from
// 0, relative to the stretch.
XmlSubsetTokenizer::XmlSubsetTokenizer(XmlHandler& handler, const XmlSubsetTokenizer& outer, std::size_t depth)
    : handler_(handler), errorPrefix_(outer.errorPrefix_), where_(Where::Content), line_(0), depth_(depth),
      floor_(depth) {
    for (const Binding& binding : outer.bindings_) {
        if (binding.depth <= depth) bindings_.push_back(binding);
    }
    refreshDefault();
    // The names of open elements lie end to end in names_, so cutting at the parent's nameEnd
    // drops the deeper ones and leaves the offsets in the copied entries right.
    names_.assign(outer.names_, 0, outer.open_[depth - 1].nameEnd);
    std::copy(outer.open_.begin(), outer.open_.begin() + static_cast<std::ptrdiff_t>(depth), open_.begin());
    attach(handler_, this);
}

// In XmlStretchReader::feed, `other` has already read its stretch, so its end is what is compared:
// one that left an element open differs from a tokenizer standing directly in the parent. Lines
// and offsets are not compared, since they differ between a part and a stretch. Entries of open_
// from depth_ on are leftovers of closed elements and must not count.
bool XmlSubsetTokenizer::sameState(const XmlSubsetTokenizer& other) const {
    return state_ == State::Reading && other.state_ == State::Reading && where_ == other.where_ &&
           depth_ == other.depth_ && names_ == other.names_ && defaultNs_ == other.defaultNs_ &&
           bindings_ == other.bindings_ &&
           std::equal(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(depth_), other.open_.begin());
}

const char* XmlSubsetTokenizer::skipMoreSpace(const char* p, const char* end, unsigned long& lines) {
    for (; p < end; ++p) {
        std::uint8_t kind = kSpaceBytes[byteAt(p)];
        if (kind == kBlank) continue;
        if (kind == kNoSpace) break;
        // In CR LF only the LF counts; a CR before anything else, or at `end`, counts by itself. A
        // caller that keeps the count must therefore not let `end` split the pair: readSpace holds
        // such a CR back, and the tag scans drop their count when the bytes run out.
        if (kind == kNewLine || p + 1 == end || p[1] != '\n') ++lines;
    }
    return p;
}

// `p` must be before `end`. Null has two meanings, told apart by `more`: the bytes ended while the
// name could go on, or the name is outside the subset. For "r:id=" the result points at "=" and
// prefixLength is 1; 0 can only mean no prefix, as a prefix has at least one character.
inline const char* XmlSubsetTokenizer::readName(const char* p, const char* end, std::size_t& prefixLength, bool& more) {
    const char* start = p;
    prefixLength = 0;
    more = false;
    if (!(kNameBytes[byteAt(p)] & kNameStart)) return nullptr;
    ++p;
    for (;;) {
        while (p < end && (kNameBytes[byteAt(p)] & kNameChar)) ++p;
        // Even a name that looks whole has to wait: "ro" may go on as "row" in the next bytes.
        if (p == end) {
            more = true;
            return nullptr;
        }
        if (*p != ':') break;
        // One colon, between a prefix and a local name that both start as names do.
        if (prefixLength != 0) return nullptr;
        prefixLength = static_cast<std::size_t>(p - start);
        ++p;
        if (p == end) {
            more = true;
            return nullptr;
        }
        if (!(kNameBytes[byteAt(p)] & kNameStart)) return nullptr;
        ++p;
    }
    // A name ends at white space, "=", "/" or ">"; anything else (a character outside ASCII
    // among them) is outside the subset.
    char c = *p;
    if (!isSpace(c) && c != '=' && c != '/' && c != '>') return nullptr;
    return p;
}

// Returns how many bytes are used up. `p` moves past whole tokens only, so a token that gets
// Step::More is scanned again from its start in the next read, and what was counted in it is
// dropped. With `final` nothing follows, and an unfinished token is given up instead of awaited.
std::size_t XmlSubsetTokenizer::read(const char* data, std::size_t size, bool final) {
    window_ = data;
    const char* p = data;
    const char* end = data + size;
    while (state_ == State::Reading) {
        if (p == end) {
            if (!final) break;
            if (where_ == Where::Epilog) {
                state_ = State::Finished;
            } else {
                giveUp(where_ == Where::Prolog ? "no root element" : "the part ends inside an element");
            }
            break;
        }
        const char* next = p;
        Step step = Step::Refused;
        switch (where_) {
        case Where::Prolog:
            step = readProlog(p, end, final, next);
            break;
        case Where::Content:
            step = readContent(p, end, final, next);
            break;
        case Where::Epilog:
            step = readSpace(p, end, final, next);
            // readSpace answers Done without moving when there is no white space; taken as
            // progress, that would keep this loop at the same byte forever.
            if (step == Step::Done && next == p) step = refuse("markup after the root element");
            break;
        }
        if (step == Step::More) {
            if (final) giveUp("the part ends inside a token");
            break;
        }
        if (step == Step::Refused) break;
        // A token during which the handler ended the parse still counts as used.
        p = next;
    }
    // During a read offset_ stands for the first byte of window_, not for `p`; readProlog relies
    // on this.
    offset_ += static_cast<std::uint64_t>(p - data);
    return static_cast<std::size_t>(p - data);
}

// Done with `next` unmoved means that no white space stands here, which both callers turn into a
// refusal. A CR as the last byte is held back unless `final`: were CR LF split between two reads,
// it would count as two lines.
XmlSubsetTokenizer::Step XmlSubsetTokenizer::readSpace(const char* p, const char* end, bool final, const char*& next) {
    const char* at = p;
    while (at < end && isSpace(*at)) ++at;
    // A CR at the end may be the first half of a line end.
    if (at == end && at[-1] == '\r' && !final) --at;
    if (at == p) return *p == '\r' ? Step::More : Step::Done;  // no white space, or a lone CR
    unsigned long lines = 0;
    skipSpace(p, at, lines);
    line_ += lines;
    next = at;
    return Step::Done;
}

XmlSubsetTokenizer::Step XmlSubsetTokenizer::readProlog(const char* p, const char* end, bool final, const char*& next) {
    if (*p != '<') {
        Step step = readSpace(p, end, final, next);
        if (step == Step::Done && next == p) return refuse("text before the root element");
        return step;
    }
    if (p + 1 == end) return Step::More;
    if (p[1] == '?') {
        // The declaration is accepted only at the part's very first byte. offset_ stays 0
        // throughout the first read, so the place in the window is tested too: one space before
        // "<?xml" is enough to be refused.
        if (offset_ != 0 || p != window_) return refuse("a processing instruction");
        // Six bytes, "<?xml" and a white space, tell the declaration from a target such as
        // "<?xml-stylesheet".
        if (end - p < 6) return final ? refuse("a processing instruction") : Step::More;
        if (std::memcmp(p, "<?xml", 5) == 0 && isSpace(p[5])) return readDeclaration(p, end, next);
        return refuse("a processing instruction");
    }
    if (!(kNameBytes[byteAt(p + 1)] & kNameStart)) return refuse("a document type or comment before the root element");
    return readStartTag(p, end, next);
}

XmlSubsetTokenizer::Step XmlSubsetTokenizer::readDeclaration(const char* p, const char* end, const char*& next) {
    // <?xml version="1.0" [encoding="UTF-8"] [standalone="yes"|"no"] ?>
    const char* close = nullptr;
    // Finds the end first, so that the steps below work up to `close` and never have to ask for
    // more bytes. The limit keeps an unclosed declaration from being awaited without end.
    for (const char* at = p + 5; at + 1 < end; ++at) {
        if (at[0] == '?' && at[1] == '>') {
            close = at;
            break;
        }
        if (at - p > 256) return refuse("an unusual XML declaration");
    }
    if (close == nullptr) return end - p > 256 ? refuse("an unusual XML declaration") : Step::More;

    unsigned long lines = 0;
    const char* at = p + 5;
    // A pseudo-attribute that begins with its name must be whole; one that does not is absent.
    bool malformed = false;
    auto pseudoAttribute = [&](std::string_view name, std::string_view& value) {
        const char* start = at;
        at = skipSpace(at, close, lines);
        if (at == start || static_cast<std::size_t>(close - at) < name.size() ||
            std::string_view(at, name.size()) != name) {
            at = start;
            return false;
        }
        // Raised once the name has matched and lowered only after the closing quote is found. The
        // result is false both for an absent and for a broken pseudo-attribute; this flag lets the
        // check at the end tell them apart.
        malformed = true;
        at = skipSpace(at + name.size(), close, lines);
        if (at == close || *at != '=') return false;
        at = skipSpace(at + 1, close, lines);
        if (at == close || (*at != '"' && *at != '\'')) return false;
        const char* quote = at;
        const char* valueEnd = static_cast<const char*>(std::memchr(at + 1, *quote, static_cast<std::size_t>(close - at - 1)));
        if (valueEnd == nullptr) return false;
        value = std::string_view(at + 1, static_cast<std::size_t>(valueEnd - at - 1));
        at = valueEnd + 1;
        malformed = false;
        return true;
    };
    std::string_view version, encoding, standalone;
    if (!pseudoAttribute("version", version) || version != "1.0") return refuse("an unusual XML declaration");
    if (pseudoAttribute("encoding", encoding)) {
        static constexpr std::string_view kUtf8 = "utf-8";
        // Case does not matter: "UTF-8" and "utf-8" pass, while "UTF8" already fails on its
        // length.
        bool utf8 = encoding.size() == kUtf8.size();
        for (std::size_t i = 0; utf8 && i < encoding.size(); ++i) {
            char c = encoding[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            utf8 = c == kUtf8[i];
        }
        if (!utf8) return refuse("an unusual XML declaration");
    }
    if (pseudoAttribute("standalone", standalone) && standalone != "yes" && standalone != "no") {
        return refuse("an unusual XML declaration");
    }
    at = skipSpace(at, close, lines);
    // A pseudo-attribute that is unknown or out of order is never consumed, so `at` stops short of
    // `close`.
    if (malformed || at != close) return refuse("an unusual XML declaration");
    line_ += lines;
    next = close + 2;
    return Step::Done;
}

XmlSubsetTokenizer::Step XmlSubsetTokenizer::readContent(const char* p, const char* end, bool final, const char*& next) {
    if (*p != '<') return readText(p, end, final, next);
    if (p + 1 == end) return Step::More;
    char c = p[1];
    if (c == '/') return readEndTag(p, end, next);
    if (kNameBytes[byteAt(p + 1)] & kNameStart) return readStartTag(p, end, next);
    // Comments, CDATA sections and processing instructions are legal XML: a refusal says that
    // markup is outside the subset, not that the part is at fault.
    return refuse(c == '!' ? "a comment, CDATA section or declaration" : "a processing instruction");
}

// A text is handed on in one piece, once the "<" after it is in sight. The handler gets a view of
// the caller's bytes or of decoded_, which the next decoding overwrites, so the view holds only
// during the call.
XmlSubsetTokenizer::Step XmlSubsetTokenizer::readText(const char* p, const char* end, bool final, const char*& next) {
    const char* at = p;
    unsigned long lines = 0;
    bool decode = false;
    if (Step step = scanText(end, final, at, lines, decode); step != Step::Done) return step;
    if (static_cast<std::size_t>(at - p) > kMaxXmlTokenBytes) return refuse("a long text");
    std::string_view text(p, static_cast<std::size_t>(at - p));
    if (decode) {
        decoded_.clear();
        appendDecoded(p, at, false, decoded_);
        text = decoded_;
    }
    next = at;
    handler_.characters(text);  // at the line where the text begins, as Expat counts
    line_ += lines;
    return Step::Done;
}

inline XmlSubsetTokenizer::Step XmlSubsetTokenizer::scanText(const char* end, bool final, const char*& at,
                                                             unsigned long& lines, bool& decode) {
    for (;;) {
        while (at < end && kTextBytes[byteAt(at)] == kPlain) ++at;
        if (at == end) return final ? refuse("text after the last tag") : Step::More;
        const std::uint8_t kind = kTextBytes[byteAt(at)];
        switch (kind) {
        case kLess:
            return Step::Done;
        case kAmpersand:
        case kReturn:
        case kMultibyte:
            if (Step step = scanCharacter(kind, end, at, lines, decode); step != Step::Done) return step;
            continue;
        case kBracket:
            // A single bracket is ordinary text. One at the very end of the bytes goes on to the
            // length test below and waits for what follows.
            if (at + 1 < end && at[1] != ']') {
                ++at;
                continue;
            }
            if (end - at < 3) return Step::More;
            if (at[2] == '>') return refuse("]]> in text");
            // One step, not two: in "]]]>" the second bracket begins the forbidden sequence.
            ++at;
            continue;
        case kLineFeed:
            ++lines;
            ++at;
            continue;
        default:
            return refuse("a control character");
        }
    }
}

// Serves both text and attribute values. Only a CR or a reference asks for decoding; a multibyte
// character is checked but handed on as written, so text in other scripts is not copied for its
// sake.
inline XmlSubsetTokenizer::Step XmlSubsetTokenizer::scanCharacter(std::uint8_t kind, const char* end,
                                                                  const char*& at, unsigned long& lines,
                                                                  bool& decode) {
    if (kind == kReturn) {
        // Whether this is one line end or half of a CR LF shows only in the next byte.
        if (at + 1 == end) return Step::More;
        decode = true;
        ++lines;
        at += at[1] == '\n' ? 2 : 1;
        return Step::Done;
    }
    char32_t character = 0;
    const int length = kind == kAmpersand ? referenceLength(at, end, character) : multibyteLength(at, end);
    if (length < 0) return Step::More;
    if (length == 0) {
        return refuse(kind == kAmpersand ? "an entity reference outside the predefined five"
                                         : "a byte that is no character");
    }
    decode = decode || kind == kAmpersand;
    at += length;
    return Step::Done;
}

// Until scanStartTag is Done, only scratch arrays and the local tag have been written, so a tag
// cut off by the end of the bytes can simply be scanned afresh.
XmlSubsetTokenizer::Step XmlSubsetTokenizer::readStartTag(const char* p, const char* end, const char*& next) {
    if (depth_ == kMaxXmlDepth) return refuse("deep nesting");
    StartTag tag;
    const char* at = nullptr;
    if (Step step = scanStartTag(p, end, tag, at); step != Step::Done) return step;
    if (static_cast<std::size_t>(at - p) > kMaxXmlTokenBytes) return refuse("a long tag");
    // `alike` only says that two names share their first character; the comparison decides.
    // "spans" and "s" in one tag get here and pass.
    if (tag.alike && hasDuplicateName(tag.count)) return refuse("a duplicate attribute");

    // The tag is whole. Values that need it are decoded into one buffer that does not move, as
    // decoding never lengthens a value.
    if (tag.decode) {
        // The tag's length is room enough for all values together, because each is decoded at most
        // once: declarations in bindNamespaces, the others in resolveAttributes.
        decoded_.clear();
        decoded_.reserve(static_cast<std::size_t>(at - p));
    }
    // Namespace declarations first: they hold for the element's own name and attributes. The
    // tokenizer is done with the part once it refuses, so a refusal leaves them as they are.
    if (tag.declares && bindNamespaces(tag.count) == Step::Refused) return Step::Refused;
    // The default namespace holds for element names only; an attribute without a prefix stays
    // without a namespace.
    XmlNamespace ns = defaultNs_;
    if (tag.prefixLength != 0) {
        const Binding* binding = lookUp(tag.name.substr(0, tag.prefixLength));
        if (binding == nullptr) return refuse("an unbound prefix");
        ns = binding->ns;
    }
    // In the common case the attributes are as written: no namespace, nothing to decode.
    XmlAttributes attributes(written_.data(), tag.count);
    if (tag.declares || tag.prefixed || tag.decode) {
        std::size_t kept = 0;
        if (resolveAttributes(tag.count, kept) == Step::Refused) return Step::Refused;
        attributes = XmlAttributes(resolved_.data(), kept);
    }
    next = at;
    openElement(tag, ns, attributes);
    return Step::Done;
}

inline XmlSubsetTokenizer::Step XmlSubsetTokenizer::scanStartTag(const char* p, const char* end, StartTag& tag,
                                                                 const char*& at) {
    bool more = false;
    at = readName(p + 1, end, tag.prefixLength, more);
    if (at == nullptr) return more ? Step::More : refuse("a name outside the subset");
    tag.name = std::string_view(p + 1, static_cast<std::size_t>(at - p - 1));
    for (;;) {
        const char* before = at;
        at = skipSpace(at, end, tag.lines);
        if (at == end) return Step::More;
        if (*at == '>') {
            ++at;
            return Step::Done;
        }
        if (*at == '/') {
            if (at + 1 == end) return Step::More;
            if (at[1] != '>') return refuse("a malformed tag");
            at += 2;
            tag.empty = true;
            return Step::Done;
        }
        // `at == before` means that no white space came before the next attribute, as in
        // a="1"b="2". The count is tested before scanAttribute uses it as an index.
        if (at == before || tag.count == kMaxXmlAttributes) return refuse("a malformed tag or many attributes");
        if (Step step = scanAttribute(end, tag, at); step != Step::Done) return step;
    }
}

inline XmlSubsetTokenizer::Step XmlSubsetTokenizer::scanAttribute(const char* end, StartTag& tag, const char*& at) {
    XmlAttribute& attribute = written_[tag.count];
    // The notes are reused from tag to tag, so each attribute must set all of its own anew: the
    // prefix length in readName, `decode` in scanValue, `declaration` below.
    AttributeNotes& note = notes_[tag.count];
    const char* nameStart = at;
    bool more = false;
    at = readName(at, end, note.prefixLength, more);
    if (at == nullptr) return more ? Step::More : refuse("a name outside the subset");
    // For now `local` holds the name as written, with its prefix. hasDuplicateName and
    // bindNamespaces read it so; resolveAttributes splits it.
    attribute.name = XmlName{XmlNamespace::None, std::string_view(nameStart, static_cast<std::size_t>(at - nameStart))};
    if (*at != '=') {
        at = skipSpace(at, end, tag.lines);
        if (at == end) return Step::More;
        if (*at != '=') return refuse("a malformed attribute");
    }
    ++at;
    if (at < end && *at != '"' && *at != '\'') at = skipSpace(at, end, tag.lines);
    if (at == end) return Step::More;
    if (*at != '"' && *at != '\'') return refuse("a malformed attribute");
    const char quote = *at++;
    const char* value = at;
    if (Step step = scanValue(end, quote, note, tag.lines, at); step != Step::Done) return step;
    attribute.value = std::string_view(value, static_cast<std::size_t>(at - value));
    ++at;  // the closing quote
    const std::string_view qualified = attribute.name.local;
    // "xmlns" declares the default namespace and "xmlns:r" a prefix, while "xmlnsr" is an ordinary
    // name. The tests of length and first byte spare most names the comparison.
    note.declaration = qualified.size() >= 5 && qualified[0] == 'x' &&
                       (qualified == "xmlns" || (note.prefixLength == 5 && qualified.compare(0, 5, "xmlns") == 0));
    tag.declares = tag.declares || note.declaration;
    tag.decode = tag.decode || note.decode;
    tag.prefixed = tag.prefixed || note.prefixLength != 0;
    // Names that begin alike are compared whole (hasDuplicateName).
    const std::uint64_t bit = std::uint64_t{1} << (byteAt(nameStart) & 63);
    // A name starts with a letter or "_", and the low six bits of these all differ: "A" to "Z"
    // give 1 to 26, "_" 31, "a" to "z" 33 to 58. So r, s and t in one tag set bits 50, 51 and 52,
    // and nothing needs comparing.
    tag.alike = tag.alike || (tag.initials & bit) != 0;
    tag.initials |= bit;
    ++tag.count;
    return Step::Done;
}

// Stops on the closing quote, which the caller steps over.
inline XmlSubsetTokenizer::Step XmlSubsetTokenizer::scanValue(const char* end, char quote, AttributeNotes& note,
                                                              unsigned long& lines, const char*& at) {
    note.decode = false;
    for (;;) {
        while (at < end && kValueBytes[byteAt(at)] == kPlain) ++at;
        if (at == end) return Step::More;
        const std::uint8_t kind = kValueBytes[byteAt(at)];
        if (kind == kQuote) {
            // The other kind of quotation mark is part of the value.
            if (*at == quote) return Step::Done;
            ++at;
        } else if (kind == kAmpersand || kind == kReturn || kind == kMultibyte) {
            if (Step step = scanCharacter(kind, end, at, lines, note.decode); step != Step::Done) return step;
        } else if (kind == kSpace || kind == kLineFeed) {
            note.decode = true;
            if (kind == kLineFeed) ++lines;
            ++at;
        } else {
            return refuse(kind == kLess ? "\"<\" in an attribute value" : "a control character");
        }
    }
}

// Compares names as written, pair by pair. Two prefixes bound to one namespace name get past it
// and are caught in resolveAttributes.
bool XmlSubsetTokenizer::hasDuplicateName(std::size_t count) const {
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (written_[j].name.local == written_[i].name.local) return true;
        }
    }
    return false;
}

// Decoded values lie one after another in decoded_, and views of earlier ones stay valid only
// because readStartTag has reserved the room. Each call decodes again, so it may be made once per
// attribute.
std::string_view XmlSubsetTokenizer::attributeValue(std::size_t i) {
    if (!notes_[i].decode) return written_[i].value;
    const std::string_view value = written_[i].value;
    const std::size_t start = decoded_.size();
    appendDecoded(value.data(), value.data() + value.size(), true, decoded_);
    return std::string_view(decoded_).substr(start);
}

XmlSubsetTokenizer::Step XmlSubsetTokenizer::bindNamespaces(std::size_t count) {
    // The element is not open yet, hence the 1. closeElement looks for the same number after
    // lowering depth_: the root's bindings are made at 1, and on its close depth_ falls to 0 and 0
    // + 1 finds them.
    const unsigned depth = static_cast<unsigned>(depth_) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (!notes_[i].declaration) continue;
        const std::size_t declaredAt = notes_[i].prefixLength;  // "xmlns:" before a declared prefix
        const std::string_view declared =
            declaredAt == 0 ? std::string_view() : written_[i].name.local.substr(declaredAt + 1);
        const std::string_view uri = attributeValue(i);
        // An empty name is allowed without a prefix, where it takes the default namespace away.
        // Declaring "xml" is refused even with its own name, so the binding made in the
        // constructor stays the only one for it.
        if (declared == "xml" || declared == "xmlns" || (declaredAt != 0 && uri.empty()) ||
            uri == kXmlNamespaceUri || uri == kXmlnsNamespaceUri) {
            return refuse("a reserved or empty namespace binding");
        }
        // The strings are copied because the views end with the input or the next decoding, while
        // the binding lasts until the element closes.
        bindings_.push_back(Binding{std::string(declared), std::string(uri),
                                    uri.empty() ? XmlNamespace::None : classifyNamespace(uri), depth});
    }
    refreshDefault();
    return Step::Done;
}

// Leaves the declarations out and keeps the rest in document order, so `kept` may be less than
// `count`.
XmlSubsetTokenizer::Step XmlSubsetTokenizer::resolveAttributes(std::size_t count, std::size_t& kept) {
    for (std::size_t i = 0; i < count; ++i) {
        if (notes_[i].declaration) continue;
        const std::string_view qualified = written_[i].name.local;
        const std::size_t attributePrefix = notes_[i].prefixLength;
        XmlAttribute& out = resolved_[kept++];
        if (attributePrefix == 0) {
            out.name = XmlName{XmlNamespace::None, qualified};
        } else {
            const Binding* binding = lookUp(qualified.substr(0, attributePrefix));
            if (binding == nullptr) return refuse("an unbound prefix");
            const std::string_view local = qualified.substr(attributePrefix + 1);
            // Two prefixes of one namespace name make the same attribute.
            for (std::size_t j = 0; j < i; ++j) {
                const std::string_view other = written_[j].name.local;
                const std::size_t otherPrefix = notes_[j].prefixLength;
                if (otherPrefix == 0 || notes_[j].declaration || other.substr(otherPrefix + 1) != local) continue;
                // This lookup cannot come back null: the prefix of attribute j was resolved in an
                // earlier turn, or the tag was refused there. The names themselves are compared,
                // not their XmlNamespace, since unrelated namespaces share Other.
                if (lookUp(other.substr(0, otherPrefix))->uri == binding->uri) return refuse("a duplicate attribute");
            }
            out.name = XmlName{binding->ns, local};
        }
        out.value = attributeValue(i);
    }
    return Step::Done;
}

// The name goes into names_ before the handler is called, as the XmlName it gets is a view of it.
// The tag's lines are added after the call, so an error raised in startElement names the line
// where the tag begins.
void XmlSubsetTokenizer::openElement(const StartTag& tag, XmlNamespace ns, const XmlAttributes& attributes) {
    OpenElement open;
    open.nameStart = static_cast<std::uint32_t>(names_.size());
    names_.append(tag.name);
    open.nameEnd = static_cast<std::uint32_t>(names_.size());
    open.prefixLength = static_cast<std::uint32_t>(tag.prefixLength);
    open.ns = ns;
    open.declares = tag.declares;
    open_[depth_++] = open;
    // Must come before closeElement: for an empty root such as <a/> that sets Epilog, which this
    // would undo.
    where_ = Where::Content;
    handler_.startElement(XmlName{ns, open.local(names_)}, attributes);
    // Expat places the end of an empty element at the end of its tag.
    line_ += tag.lines;
    // If the handler ended the parse in startElement, it gets no end event for the empty element.
    if (tag.empty && state_ == State::Reading) closeElement();
}

// In a copy made for a stretch, floor_ is the parent's depth: the parent's end is left to the
// tokenizer that reads the part in order.
XmlSubsetTokenizer::Step XmlSubsetTokenizer::readEndTag(const char* p, const char* end, const char*& next) {
    // The name must be the open element's, as written; what follows it must end the tag.
    if (depth_ == floor_) return refuse("the end of a stretch's parent");
    const OpenElement& open = open_[depth_ - 1];
    std::string_view name(names_.data() + open.nameStart, open.nameEnd - open.nameStart);
    const char* at = p + 2;
    // Asks for one byte more than the name, so that both the comparison and the look at what
    // follows stay inside the bytes: after "</", "row" gives More and "row>" goes on.
    if (static_cast<std::size_t>(end - at) <= name.size()) return Step::More;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (at[i] != name[i]) return refuse("a mismatched end tag");
    }
    unsigned long lines = 0;
    at = skipSpace(at + name.size(), end, lines);
    if (at == end) return Step::More;
    if (*at != '>') return refuse("a mismatched or malformed end tag");
    next = at + 1;
    // Shortens names_, which `name` is a view of; `name` must not be used after this.
    closeElement();
    line_ += lines;
    return Step::Done;
}

// The handler comes first, while names_ still holds the name it is shown. `open` may be read after
// depth_ has dropped, because the entry is overwritten only when another element opens.
void XmlSubsetTokenizer::closeElement() {
    const OpenElement& open = open_[depth_ - 1];
    handler_.endElement(XmlName{open.ns, open.local(names_)});
    names_.resize(open.nameStart);
    if (--depth_ == 0) where_ = Where::Epilog;
    if (open.declares) {
        // Inner elements have already dropped their own bindings, so this element's lie together
        // at the back.
        const unsigned depth = static_cast<unsigned>(depth_) + 1;
        while (!bindings_.empty() && bindings_.back().depth == depth) bindings_.pop_back();
        refreshDefault();
    }
}

}  // namespace wirebrief::xlsx
