#include "schematic/yaml_scalar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "schematic/base64.h"
#include "schematic/scalar_meaning.h"
#include "base/short_bytes.h"
#include "base/utf8.h"

namespace wirebrief {
namespace {

constexpr char32_t kNextLine = 0x85;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;

constexpr bool isPrintable(char32_t c) {
    return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD && c != 0xFEFF);
}

constexpr bool isSeparator(char32_t c) { return c == kLineSeparator || c == kParagraphSeparator; }

constexpr bool isBreak(char32_t c) { return c == '\n' || c == '\r' || c == kNextLine || isSeparator(c); }

// ---- The style choice --------------------------------------------------------------------------

// What a byte means to the style choice. The pass over a text looks each byte up once; only bytes
// other than Ordinary take a second look, and most texts consist of Ordinary bytes alone.
enum ByteKind : uint8_t {
    kOrdinary,  // printable ASCII other than the space, ":" and "#"
    kSpace,     // counts next to ":", "#" and line breaks
    kColon,     // ": " and a last ":" rule out plain
    kHash,      // " #" rules out plain
    kTab,
    kLineFeed,
    kReturn,    // CR: a line break that is not printable
    kControl,   // the other C0 controls and DEL: not printable
    kNonAscii,  // 0x80-0xFF: decoded as UTF-8
};

// What a text's first byte may bring: a meaning of its own, a quote (an indicator or a space), or
// a look at the next bytes ("---", "...", "- ", "? ", "-" and "?" alone).
enum FirstByte : uint8_t {
    kMayMean = 1 << 0,
    kQuoteFirst = 1 << 1,
    kLookFurther = 1 << 2,
};
// A text that begins with a byte of none of these, holds only Ordinary bytes and does not end in
// ":" is plain without a further look.
constexpr uint8_t kNeedsLook = kMayMean | kQuoteFirst | kLookFurther;

struct ByteTables {
    ByteKind kind[256] = {};
    uint8_t first[256] = {};
    constexpr ByteTables() {
        for (int b = 0; b < 256; ++b) {
            if (b >= 0x80) {
                kind[b] = kNonAscii;
            } else if (b < 0x20 || b == 0x7F) {
                kind[b] = kControl;
            } else {
                kind[b] = kOrdinary;
            }
            if (mayHaveOwnMeaning(static_cast<unsigned char>(b))) first[b] |= kMayMean;
        }
        kind[' '] = kSpace;
        kind[':'] = kColon;
        kind['#'] = kHash;
        kind['\t'] = kTab;
        kind['\n'] = kLineFeed;
        kind['\r'] = kReturn;
        for (char c : std::string_view(" #,[]{}&*!|>'%@\"`")) first[static_cast<unsigned char>(c)] |= kQuoteFirst;
        for (char c : std::string_view("-?.")) first[static_cast<unsigned char>(c)] |= kLookFurther;
    }
};
constexpr ByteTables kBytes;

// What the pass over a text found, as bits.
enum TextFact : unsigned {
    kLineFeedFact = 1 << 0,
    kTabFact = 1 << 1,
    kNonPrintable = 1 << 2,       // a character that is not printable, TAB aside
    kSpaceBeforeBreak = 1 << 3,   // a space directly followed by a line break character
    kSeparator = 1 << 4,          // U+2028 or U+2029
    kColonSpace = 1 << 5,         // ": "
    kSpaceHash = 1 << 6,          // " #"
};

ScalarStyle binaryStyle(std::size_t size) {
    return base64Length(size) < kBinaryBlockFrom ? ScalarStyle::BinaryInline : ScalarStyle::BinaryBlock;
}

// "-" or "?" alone, "- " or "? " first, "---" or "..." first.
bool startsLikeAnIndicator(std::string_view text) {
    const char first = text.front();
    if (first == '.') return text.starts_with("...");
    return text.size() == 1 || text[1] == ' ' || (first == '-' && text.starts_with("---"));
}

// The style, once the pass over the text has gathered its facts.
[[gnu::noinline]] ScalarStyle decide(std::string_view text, unsigned facts) {
    const std::size_t n = text.size();
    if (n == 0) return ScalarStyle::DoubleQuoted;  // the empty text means null
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char last = s[n - 1];
    // YAML 1.1 readers take U+2028 and U+2029 for line breaks, YAML 1.2 readers for ordinary
    // characters: only their escapes read alike to both, in any block, key or value.
    if ((facts & kSeparator) != 0) return ScalarStyle::DoubleQuoted;
    if ((facts & kLineFeedFact) != 0) {
        const bool literal = last != ' ' && (facts & (kSpaceBeforeBreak | kNonPrintable)) == 0;
        return literal ? ScalarStyle::Literal : ScalarStyle::DoubleQuoted;
    }
    const uint8_t firstFlags = kBytes.first[s[0]];
    if ((firstFlags & kMayMean) != 0 && hasOwnMeaning(text)) return ScalarStyle::DoubleQuoted;

    const bool quote = facts != 0 || last == ' ' || last == ':' || (firstFlags & kQuoteFirst) != 0 ||
                       ((firstFlags & kLookFurther) != 0 && startsLikeAnIndicator(text));
    if (!quote) return ScalarStyle::Plain;
    if ((facts & (kTabFact | kNonPrintable)) != 0) return ScalarStyle::DoubleQuoted;
    return ScalarStyle::SingleQuoted;
}

// The pass from byte i on, where the first byte that is not Ordinary stands.
[[gnu::noinline]] ScalarStyle scanFrom(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    unsigned facts = 0;
    while (i < n) {
        const ByteKind kind = kBytes.kind[s[i]];
        if (kind == kOrdinary) {
            ++i;
            continue;
        }
        // Everything before i is valid UTF-8, so the bytes just before it are whole characters.
        const bool afterSpace = i > 0 && s[i - 1] == ' ';
        switch (kind) {
            case kOrdinary:
            case kColon:
                break;
            case kSpace:
                if (i > 0 && s[i - 1] == ':') facts |= kColonSpace;
                break;
            case kHash:
                if (afterSpace) facts |= kSpaceHash;
                break;
            case kTab:
                facts |= kTabFact;
                break;
            case kLineFeed:
                facts |= kLineFeedFact | (afterSpace ? unsigned{kSpaceBeforeBreak} : 0u);
                break;
            case kReturn:
                facts |= kNonPrintable | (afterSpace ? unsigned{kSpaceBeforeBreak} : 0u);
                break;
            case kControl:
                facts |= kNonPrintable;
                break;
            case kNonAscii: {
                const DecodedChar d = decodeUtf8(text, i);
                if (!d.valid) return binaryStyle(n);
                if (isSeparator(d.code)) facts |= kSeparator;
                if (isBreak(d.code) && afterSpace) facts |= kSpaceBeforeBreak;
                if (!isPrintable(d.code)) facts |= kNonPrintable;
                i += d.length;
                continue;
            }
        }
        ++i;
    }
    return decide(text, facts);
}

}  // namespace

// One pass over the bytes gathers what the characters rule out; the meaning classifier runs
// only on texts whose first byte can begin a meaning. Most texts hold nothing but Ordinary bytes
// ("GND", "U1-5", "RC-10K") and begin with no byte that needs a look: they are plain as soon as
// the pass ends, without a call.
ScalarStyle chooseScalarStyle(std::string_view text) {
    const std::size_t n = text.size();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // Digits alone (isDigitsAlone) are quoted without a call of the classifier. Digits are
    // Ordinary, so the pass goes on from where they end.
    std::size_t i = leadingDigits(text);
    if (i == n && n != 0) return ScalarStyle::DoubleQuoted;
    while (i < n && kBytes.kind[s[i]] == kOrdinary) ++i;
    if (i < n) return scanFrom(text, i);
    if (n != 0 && (kBytes.first[s[0]] & kNeedsLook) == 0 && s[n - 1] != ':') {
        return ScalarStyle::Plain;
    }
    return decide(text, 0);
}

// The joined text is plain when, as in chooseScalarStyle, it holds only Ordinary bytes (the "-"
// is one, and ":" is none) and its first byte needs no look.
bool isPlainJoin(std::string_view head, std::string_view tail) {
    // A plain loop: std::all_of's unrolled search costs more than it saves on texts this short.
    auto ordinary = [](std::string_view text) {
        for (char c : text) {
            if (kBytes.kind[static_cast<unsigned char>(c)] != kOrdinary) return false;
        }
        return true;
    };
    return !head.empty() && (kBytes.first[static_cast<unsigned char>(head[0])] & kNeedsLook) == 0 && ordinary(head) &&
           ordinary(tail);
}

namespace {

// ---- Writing ----------------------------------------------------------------------------------
//
// Each style is written through a pointer into room made ahead (scalarRoom): no capacity check
// per byte.

char* writeHex(char* o, char32_t code, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *o++ = kHex[(code >> shift) & 0xF];
    return o;
}

// The characters that have an escape of one letter, and their letters.
struct LetterEscape {
    char32_t code;
    char letter;
};
constexpr LetterEscape kLetterEscapes[] = {
    {0x00, '0'}, {0x07, 'a'}, {0x08, 'b'}, {0x09, 't'}, {0x0A, 'n'}, {0x0B, 'v'}, {0x0C, 'f'}, {0x0D, 'r'},
    {0x1B, 'e'}, {'"', '"'}, {'\\', '\\'}, {kNextLine, 'N'}, {kLineSeparator, 'L'}, {kParagraphSeparator, 'P'},
};

char* writeEscape(char* o, char32_t c) {
    *o++ = '\\';
    for (const auto& escape : kLetterEscapes) {
        if (escape.code == c) {
            *o++ = escape.letter;
            return o;
        }
    }
    if (c <= 0xFF) {
        *o++ = 'x';
        return writeHex(o, c, 2);
    }
    if (c <= 0xFFFF) {
        *o++ = 'u';
        return writeHex(o, c, 4);
    }
    *o++ = 'U';
    return writeHex(o, c, 8);
}

char* writeDoubleQuoted(char* o, std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    *o++ = '"';
    std::size_t runStart = 0;
    std::size_t pos = 0;
    while (pos < n) {
        const unsigned char b = s[pos];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            ++pos;
            continue;
        }
        char32_t c = b;
        unsigned length = 1;
        if (b >= 0x80) {
            const DecodedChar d = decodeUtf8(text, pos);
            c = d.code;
            length = d.length;
            if (isPrintable(c) && !isSeparator(c)) {
                pos += length;
                continue;
            }
        }
        o = copyBytes(o, text.data() + runStart, pos - runStart);
        o = writeEscape(o, c);
        pos += length;
        runStart = pos;
    }
    o = copyBytes(o, text.data() + runStart, n - runStart);
    *o++ = '"';
    return o;
}

// A single-quoted text holds no line break character: the style choice sends texts with one to
// double quotes or a literal block.
char* writeSingleQuoted(char* o, std::string_view text) {
    *o++ = '\'';
    std::size_t runStart = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\'') {
            o = copyBytes(o, text.data() + runStart, pos + 1 - runStart);
            *o++ = '\'';
            runStart = pos + 1;
        }
    }
    o = copyBytes(o, text.data() + runStart, text.size() - runStart);
    *o++ = '\'';
    return o;
}

// How many line feeds the text ends with: 0, 1 or 2 (two or more). A literal text holds no line
// break character other than the line feed (CR and U+0085 are not printable, and the style
// choice sends U+2028 and U+2029 to double quotes).
unsigned trailingLineFeeds(std::string_view text) {
    unsigned count = 0;
    for (std::size_t end = text.size(); count < 2 && end > 0 && text[end - 1] == '\n'; --end) ++count;
    return count;
}

// A literal block. Its lines are the pieces of the text between line feeds; an empty piece is
// written empty, and the block ends its own last line.
//
// The header carries the indentation indicator when the first line begins with a space, a line
// feed or a TAB: a reader that has to guess the indentation takes leading spaces for it, and
// some readers refuse a TAB at that point.
char* writeLiteral(char* o, std::string_view text, unsigned blockColumn, unsigned step) {
    *o++ = '|';
    const char first = text.front();
    if (first == ' ' || first == '\t' || first == '\n') *o++ = static_cast<char>('0' + step);
    const unsigned trailing = trailingLineFeeds(text);
    // A literal text holds a line feed, so the only text that is a single line break is "\n".
    const bool keep = trailing == 2 || text == "\n";
    if (trailing == 0) {
        *o++ = '-';
    } else if (keep) {
        *o++ = '+';
    }
    *o++ = '\n';

    std::size_t lineStart = 0;
    const std::size_t n = text.size();
    for (std::size_t pos = 0; pos < n; ++pos) {
        if (text[pos] != '\n') continue;
        if (pos > lineStart) {
            o = writeSpaces(o, blockColumn);
            o = copyBytes(o, text.data() + lineStart, pos - lineStart);
        }
        *o++ = '\n';
        lineStart = pos + 1;
    }
    if (lineStart < n) {
        o = writeSpaces(o, blockColumn);
        o = copyBytes(o, text.data() + lineStart, n - lineStart);
        *o++ = '\n';
    }
    return o;
}

// The encoding goes in lines of 70 characters: each line's bytes (52, 3 bytes to 4 characters)
// are encoded straight into place.
char* writeBinaryBlock(char* o, std::string_view bytes, unsigned blockColumn) {
    static_assert(kBinaryBlockFrom % 4 == 2, "a line of the block is 17 whole groups and half of one");
    o = copyBytes(o, "!!binary |\n", 11);
    const std::size_t encodedLength = base64Length(bytes.size());
    // Encode whole, then cut into lines: the encoding of a line does not end on a group.
    char* encoded = o + encodedLength / kBinaryBlockFrom * (blockColumn + 1) + blockColumn + 1;
    char* encodedEnd = writeBase64(encoded, bytes);
    for (const char* at = encoded; at < encodedEnd; at += kBinaryBlockFrom) {
        const std::size_t length = std::min<std::size_t>(kBinaryBlockFrom, static_cast<std::size_t>(encodedEnd - at));
        o = writeSpaces(o, blockColumn);
        std::memmove(o, at, length);
        o += length;
        *o++ = '\n';
    }
    return o;
}

}  // namespace

bool needsExplicitKey(std::string_view text, ScalarStyle style) {
    switch (style) {
        case ScalarStyle::Literal:
        case ScalarStyle::BinaryBlock:
            return true;
        case ScalarStyle::BinaryInline:
            return sizeof("!!binary") - 1 + base64Length(text.size()) > kLongKey;
        default:
            break;
    }
    if (text.size() > kLongKey) return true;
    for (std::size_t pos = 0; pos < text.size();) {
        const DecodedChar c = decodeUtf8(text, pos);
        if (isBreak(c.code)) return true;
        pos += c.length;
    }
    return false;
}

std::size_t scalarRoom(std::string_view text, unsigned parentColumn, unsigned step) {
    return 16 + (text.size() + 1) * (parentColumn + step + 6);
}

char* writeScalar(char* out, std::string_view text, ScalarStyle style, unsigned parentColumn, unsigned step) {
    switch (style) {
        case ScalarStyle::Plain:
            return copyBytes(out, text.data(), text.size());
        case ScalarStyle::SingleQuoted:
            return writeSingleQuoted(out, text);
        case ScalarStyle::DoubleQuoted:
            return writeDoubleQuoted(out, text);
        case ScalarStyle::Literal:
            return writeLiteral(out, text, parentColumn + step, step);
        case ScalarStyle::BinaryInline:
            return writeBase64(copyBytes(out, "!!binary ", 9), text);
        case ScalarStyle::BinaryBlock:
            return writeBinaryBlock(out, text, parentColumn + step);
    }
    return out;
}

}  // namespace wirebrief
