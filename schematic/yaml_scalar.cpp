#include "schematic/yaml_scalar.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "schematic/base64.h"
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

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
bool separatorAt(std::string_view text, std::size_t pos) {
    return pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xE2 &&
           static_cast<unsigned char>(text[pos + 1]) == 0x80 &&
           (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xA8;
}

// What the style choice needs to know about the characters of a text; one pass.
struct TextFacts {
    bool valid = true;
    bool lineFeed = false;
    bool anyBreak = false;            // LF, CR, U+0085, U+2028 or U+2029
    bool tab = false;
    bool nonPrintable = false;        // a character that is not printable, TAB aside
    bool spaceBeforeBreak = false;    // a space directly followed by a line break character
    bool spaceAtSeparator = false;    // a space directly before or after U+2028 or U+2029
    bool colonSpace = false;          // ": "
    bool spaceHash = false;           // " #"
};

TextFacts scanText(std::string_view text) {
    TextFacts f;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    char32_t prev = 0;
    std::size_t pos = 0;
    while (pos < n) {
        char32_t c = s[pos];
        if (c >= 0x21 && c < 0x7F) {  // the common case: nothing to note but "#" after a space
            if (c == '#' && prev == ' ') f.spaceHash = true;
            prev = c;
            ++pos;
            continue;
        }
        unsigned length = 1;
        if (c >= 0x80) {
            const DecodedChar d = decodeUtf8(text, pos);
            if (!d.valid) {
                f.valid = false;
                return f;
            }
            c = d.code;
            length = d.length;
        }
        if (c == ' ') {
            if (prev == ':') f.colonSpace = true;
            if (isSeparator(prev)) f.spaceAtSeparator = true;
        } else if (c == '\t') {
            f.tab = true;
        } else {
            if (isBreak(c)) {
                f.anyBreak = true;
                if (c == '\n') f.lineFeed = true;
                if (prev == ' ') {
                    f.spaceBeforeBreak = true;
                    if (isSeparator(c)) f.spaceAtSeparator = true;
                }
            }
            if (!isPrintable(c)) f.nonPrintable = true;
        }
        prev = c;
        pos += length;
    }
    return f;
}

// ---- Texts with a meaning of their own -------------------------------------------------------

bool isMeaningWord(std::string_view t) {
    if (t.size() > 5) return false;
    switch (t.front()) {
        case '~': case 'n': case 'N': case 't': case 'T': case 'f': case 'F': case '.': case '+':
        case '-': case 'y': case 'Y': case 'o': case 'O':
            break;
        default:
            return false;
    }
    static constexpr std::string_view kWords[] = {
        "~",     "null",  "Null",  "NULL",  "true",  "True",  "TRUE",  "false", "False", "FALSE",
        ".nan",  ".NaN",  ".NAN",  ".inf",  ".Inf",  ".INF",  "+.inf", "+.Inf", "+.INF", "-.inf",
        "-.Inf", "-.INF", "y",     "Y",     "yes",   "Yes",   "YES",   "n",     "N",     "no",
        "No",    "NO",    "on",    "On",    "ON",    "off",   "Off",   "OFF",
    };
    for (std::string_view w : kWords) {
        if (w == t) return true;
    }
    return false;
}

// The text with every "_" removed; no allocation for texts of usual length.
class WithoutUnderscores {
public:
    explicit WithoutUnderscores(std::string_view text) {
        char* out = small_;
        if (text.size() > sizeof small_) {
            large_.resize(text.size());
            out = large_.data();
        }
        std::size_t n = 0;
        for (char c : text) {
            if (c != '_') out[n++] = c;
        }
        view_ = std::string_view(out, n);
    }
    WithoutUnderscores(const WithoutUnderscores&) = delete;
    WithoutUnderscores& operator=(const WithoutUnderscores&) = delete;
    std::string_view view() const { return view_; }

private:
    char small_[64];
    std::string large_;
    std::string_view view_;
};

// Whether a decimal number in the form [sign] digits [. digits] [e [sign] digits] (or with no
// digits before the point) is finite as a double. Only values of magnitude 1e308 and above can
// overflow, so the exact conversion runs only for those.
bool fitsDouble(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t unsignedStart = i;
    // Position of the first non-zero digit as a power of ten, before the exponent.
    long long firstPower = 0;
    bool nonZero = false;
    std::size_t intDigits = 0;
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    intDigits = i - intStart;
    for (std::size_t k = intStart; k < intStart + intDigits; ++k) {
        if (t[k] != '0') {
            nonZero = true;
            firstPower = static_cast<long long>(intStart + intDigits - k) - 1;
            break;
        }
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < t.size() && isDigit(t[i])) {
            if (!nonZero && t[i] != '0') {
                nonZero = true;
                firstPower = -static_cast<long long>(i - fracStart) - 1;
            }
            ++i;
        }
    }
    if (!nonZero) return true;  // zero
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        for (; i < t.size(); ++i) {
            if (exponent < 1'000'000) exponent = exponent * 10 + (t[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    const long long power = firstPower + exponent;
    if (power < 308) return true;
    if (power > 308) return false;
    double value = 0;
    const auto result = std::from_chars(t.data() + unsignedStart, t.data() + t.size(), value);
    return result.ec != std::errc::result_out_of_range;
}

// Reads digits of the base into an unsigned 64-bit magnitude; false on a non-digit, on no digits
// at all, or when the magnitude exceeds `limit`.
bool readMagnitude(std::string_view digits, unsigned base, uint64_t limit) {
    if (digits.empty()) return false;
    uint64_t value = 0;
    for (char ch : digits) {
        unsigned d;
        if (ch >= '0' && ch <= '9') {
            d = static_cast<unsigned>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            d = static_cast<unsigned>(ch - 'a' + 10);
        } else if (ch >= 'A' && ch <= 'F') {
            d = static_cast<unsigned>(ch - 'A' + 10);
        } else {
            return false;
        }
        if (d >= base) return false;
        if (value > (limit - d) / base) return false;
        value = value * base + d;
    }
    return true;
}

constexpr uint64_t kSignedMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

uint64_t magnitudeLimit(char sign) {
    if (sign == '-') return kSignedMax + 1;
    if (sign == '+') return kSignedMax;
    return std::numeric_limits<uint64_t>::max();
}

// Sign, then decimal digits, 0x hex, 0o octal, 0b binary, or 0 and octal digits; within 64 bits
// (signed with a sign, unsigned without). `s` has no "_".
bool isInteger(std::string_view s) {
    char sign = 0;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        sign = s[0];
        s.remove_prefix(1);
    }
    const uint64_t limit = magnitudeLimit(sign);
    if (s.size() >= 2 && s[0] == '0') {
        const char p = s[1];
        if (p == 'x' || p == 'X') return readMagnitude(s.substr(2), 16, limit);
        if (p == 'o' || p == 'O') return readMagnitude(s.substr(2), 8, limit);
        if (p == 'b' || p == 'B') return readMagnitude(s.substr(2), 2, limit);
        if (readMagnitude(s.substr(1), 8, limit)) return true;
    }
    return readMagnitude(s, 10, limit);
}

// "0b" or "0o", then a sign and binary or octal digits, within signed 64 bits. `s` has no "_".
bool isSignedBinaryOrOctal(std::string_view s) {
    if (s.size() < 4 || s[0] != '0' || (s[1] != 'b' && s[1] != 'o')) return false;
    if (s[2] != '+' && s[2] != '-') return false;
    return readMagnitude(s.substr(3), s[1] == 'b' ? 2 : 8, magnitudeLimit(s[2]));
}

// ^[-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?$, finite as a double. `s` has no "_".
bool isFloat(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i < n && s[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < n && isDigit(s[i])) ++i;
        if (i == start) return false;
    } else {
        const std::size_t start = i;
        while (i < n && isDigit(s[i])) ++i;
        if (i == start) return false;
        if (i < n && s[i] == '.') {
            ++i;
            while (i < n && isDigit(s[i])) ++i;
        }
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < n && isDigit(s[i])) ++i;
        if (i == start) return false;
    }
    return i == n && fitsDouble(s);
}

// Digits in which a single "_" may stand between two digits; returns how many digits it read.
std::size_t readDigitsWithSeparators(std::string_view t, std::size_t& i) {
    std::size_t count = 0;
    while (i < t.size()) {
        if (isDigit(t[i])) {
            ++count;
            ++i;
        } else if (t[i] == '_' && count > 0 && isDigit(t[i - 1]) && i + 1 < t.size() && isDigit(t[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    return count;
}

// "." digits, an optional exponent; "_" only between two digits; finite as a double.
bool isPointFraction(std::string_view t) {
    std::size_t i = 1;
    if (readDigitsWithSeparators(t, i) == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (readDigitsWithSeparators(t, i) == 0) return false;
    }
    if (i != t.size()) return false;
    WithoutUnderscores plain(t);
    return fitsDouble(plain.view());
}

// One or two digits at t[i], at most `max`.
bool readSmallNumber(std::string_view t, std::size_t& i, unsigned& value) {
    if (i >= t.size() || !isDigit(t[i])) return false;
    value = static_cast<unsigned>(t[i++] - '0');
    if (i < t.size() && isDigit(t[i])) value = value * 10 + static_cast<unsigned>(t[i++] - '0');
    return true;
}

bool readTimeOfDay(std::string_view t, std::size_t& i) {
    unsigned hour, minute, second;
    if (!readSmallNumber(t, i, hour) || hour > 23) return false;
    if (i >= t.size() || t[i++] != ':') return false;
    if (!readSmallNumber(t, i, minute) || minute > 59) return false;
    if (i >= t.size() || t[i++] != ':') return false;
    if (!readSmallNumber(t, i, second) || second > 59) return false;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        ++i;
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i == start) return false;
    }
    return true;
}

bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-M-D, a valid calendar date, optionally "T"/"t" time and zone, or " " and a time.
bool isTimestamp(std::string_view t) {
    if (t.size() < 8) return false;
    unsigned year = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!isDigit(t[k])) return false;
        year = year * 10 + static_cast<unsigned>(t[k] - '0');
    }
    if (t[4] != '-') return false;
    std::size_t i = 5;
    unsigned month, day;
    if (!readSmallNumber(t, i, month) || i >= t.size() || t[i++] != '-') return false;
    if (!readSmallNumber(t, i, day)) return false;
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const unsigned days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    if (day > days) return false;
    if (i == t.size()) return true;
    if (t[i] == ' ') {
        ++i;
        return readTimeOfDay(t, i) && i == t.size();
    }
    if (t[i] != 'T' && t[i] != 't') return false;
    ++i;
    if (!readTimeOfDay(t, i) || i >= t.size()) return false;
    if (t[i] == 'Z') return i + 1 == t.size();
    if (t[i] != '+' && t[i] != '-') return false;
    return t.size() == i + 6 && isDigit(t[i + 1]) && isDigit(t[i + 2]) && t[i + 3] == ':' &&
           isDigit(t[i + 4]) && isDigit(t[i + 5]);
}

// ^[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\.[0-9_]*)?$
bool isSexagesimal(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (i >= n || !isDigit(t[i])) return false;
    while (i < n && (isDigit(t[i]) || t[i] == '_')) ++i;
    std::size_t groups = 0;
    while (i < n && t[i] == ':') {
        ++i;
        // [0-5]?[0-9]: two digits when they fit, else one. A group is followed by ":", "." or the
        // end, never by a digit, so taking two whenever possible is the only way to match.
        if (i + 1 < n && t[i] >= '0' && t[i] <= '5' && isDigit(t[i + 1])) {
            i += 2;
        } else if (i < n && isDigit(t[i])) {
            ++i;
        } else {
            return false;
        }
        ++groups;
    }
    if (groups == 0) return false;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && (isDigit(t[i]) || t[i] == '_')) ++i;
    }
    return i == n;
}

bool isIndicatorStart(char c) {
    switch (c) {
        case '#': case ',': case '[': case ']': case '{': case '}': case '&': case '*': case '!':
        case '|': case '>': case '\'': case '%': case '@': case '"': case '`':
            return true;
        default:
            return false;
    }
}

// ---- Writing -----------------------------------------------------------------------------------

void appendHex(std::string& out, char32_t code, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
}

void appendEscape(std::string& out, char32_t c) {
    out.push_back('\\');
    switch (c) {
        case 0x00: out.push_back('0'); return;
        case 0x07: out.push_back('a'); return;
        case 0x08: out.push_back('b'); return;
        case 0x09: out.push_back('t'); return;
        case 0x0A: out.push_back('n'); return;
        case 0x0B: out.push_back('v'); return;
        case 0x0C: out.push_back('f'); return;
        case 0x0D: out.push_back('r'); return;
        case 0x1B: out.push_back('e'); return;
        case '"': out.push_back('"'); return;
        case '\\': out.push_back('\\'); return;
        case kNextLine: out.push_back('N'); return;
        case kLineSeparator: out.push_back('L'); return;
        case kParagraphSeparator: out.push_back('P'); return;
        default: break;
    }
    if (c <= 0xFF) {
        out.push_back('x');
        appendHex(out, c, 2);
    } else if (c <= 0xFFFF) {
        out.push_back('u');
        appendHex(out, c, 4);
    } else {
        out.push_back('U');
        appendHex(out, c, 8);
    }
}

void appendDoubleQuoted(std::string& out, std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out.push_back('"');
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
        out.append(text.data() + runStart, pos - runStart);
        appendEscape(out, c);
        pos += length;
        runStart = pos;
    }
    out.append(text.data() + runStart, n - runStart);
    out.push_back('"');
}

// U+2028 and U+2029 are line breaks to a YAML 1.1 reader, and a reader folds the white space
// that follows a line break inside a quoted scalar. So inside single quotes each of them is
// written as it is and, unless another one follows, the indentation of the scalar's block comes
// after it: the continuation stands to the right of its key, and a "---" or "..." in the text
// can never land in column 0. The reader drops that indentation and keeps the character itself.
// A space next to either character would be lost the same way; the style choice has already sent
// such texts to double quotes.
void appendSingleQuoted(std::string& out, std::string_view text, unsigned blockColumn) {
    out.push_back('\'');
    std::size_t runStart = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch == '\'') {
            out.append(text.data() + runStart, pos + 1 - runStart);
            out.push_back('\'');
            runStart = pos + 1;
        } else if (separatorAt(text, pos)) {
            pos += 2;
            out.append(text.data() + runStart, pos + 1 - runStart);
            if (!separatorAt(text, pos + 1)) out.append(blockColumn, ' ');
            runStart = pos + 1;
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out.push_back('\'');
}

// Whether the text ends with a line break character, and with two of them. A literal text holds
// no CR and no U+0085 (they are not printable), so LF, U+2028 and U+2029 are all there is.
struct TrailingBreaks {
    unsigned count = 0;      // 0, 1 or 2 (two or more)
    bool lastIsSeparator = false;
};

TrailingBreaks trailingBreaks(std::string_view text) {
    TrailingBreaks result;
    std::size_t end = text.size();
    while (result.count < 2 && end > 0) {
        if (text[end - 1] == '\n') {
            end -= 1;
        } else if (end >= 3 && separatorAt(text, end - 3)) {
            if (result.count == 0) result.lastIsSeparator = true;
            end -= 3;
        } else {
            break;
        }
        ++result.count;
    }
    return result;
}

// A literal block. Its lines are the pieces of the text between line breaks; an empty piece is
// written empty. After a line feed comes the document's line feed; U+2028 and U+2029, being line
// breaks to a YAML 1.1 reader as well, are written as they are and the next line's indentation
// follows them directly (a line feed after them would be read as one more, empty, line).
//
// The header carries the indentation indicator when the first line begins with a space, a line
// break or a TAB: a reader that has to guess the indentation takes leading spaces for it, and
// some readers refuse a TAB at that point.
//
// A text that ends with U+2028 or U+2029 under "+" (keep) chomping would gain a line feed from
// any line break written after it, so its block leaves the line open and the document's next
// line follows the character directly. Under clip chomping the document's line feed follows as
// usual (the reader drops it).
void appendLiteral(std::string& out, std::string_view text, unsigned blockColumn, unsigned step) {
    out.push_back('|');
    const char first = text.front();
    if (first == ' ' || first == '\t' || first == '\n' || separatorAt(text, 0)) {
        out.push_back(static_cast<char>('0' + step));
    }
    const TrailingBreaks trailing = trailingBreaks(text);
    // A literal text holds a line feed, so the only text that is a single line break is "\n".
    const bool keep = trailing.count == 2 || text == "\n";
    if (trailing.count == 0) {
        out.push_back('-');
    } else if (keep) {
        out.push_back('+');
    }
    out.push_back('\n');

    std::size_t lineStart = 0;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        const bool lineFeed = text[pos] == '\n';
        if (!lineFeed && !separatorAt(text, pos)) {
            ++pos;
            continue;
        }
        if (pos > lineStart) {
            out.append(blockColumn, ' ');
            out.append(text.data() + lineStart, pos - lineStart);
        }
        const std::size_t breakLength = lineFeed ? 1 : 3;
        out.append(text.data() + pos, breakLength);
        pos += breakLength;
        lineStart = pos;
    }
    if (lineStart < n) {
        out.append(blockColumn, ' ');
        out.append(text.data() + lineStart, n - lineStart);
        out.push_back('\n');
    } else if (trailing.lastIsSeparator && !keep) {
        out.push_back('\n');
    }
}

void appendBinaryBlock(std::string& out, std::string_view bytes, unsigned blockColumn) {
    out += "!!binary |\n";
    std::string encoded;
    encoded.reserve(base64Length(bytes.size()));
    appendBase64(encoded, bytes);
    for (std::size_t pos = 0; pos < encoded.size(); pos += kBinaryBlockFrom) {
        out.append(blockColumn, ' ');
        out.append(encoded, pos, kBinaryBlockFrom);
        out.push_back('\n');
    }
}

// Bytes that may stand anywhere in a plain text but its first position: printable ASCII other
// than the space (which brings ": " and " #" into play) and ":" (plain only when not last and
// not before a space).
struct PlainTailBytes {
    bool table[256] = {};
    constexpr PlainTailBytes() {
        for (int c = 0x21; c < 0x7F; ++c) table[c] = c != ':';
    }
};
constexpr PlainTailBytes kPlainTail;

constexpr bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The styles of the texts that fill most documents, decided in one look: a letter followed by
// ordinary printable ASCII ("GND", "U1-5", "N$2", "RC-10K") is plain, and up to 19 ASCII digits
// (always an integer within 64 bits) are double-quoted. Everything else takes the full rules.
bool quickStyle(std::string_view text, ScalarStyle& style) {
    const std::size_t n = text.size();
    if (n == 0 || n > 64) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (isAsciiLetter(s[0])) {
        for (std::size_t i = 1; i < n; ++i) {
            if (!kPlainTail.table[s[i]]) return false;
        }
        if (isMeaningWord(text)) return false;
        style = ScalarStyle::Plain;
        return true;
    }
    if (isDigit(static_cast<char>(s[0])) && n <= 19) {
        for (std::size_t i = 1; i < n; ++i) {
            if (!isDigit(static_cast<char>(s[i]))) return false;
        }
        style = ScalarStyle::DoubleQuoted;
        return true;
    }
    return false;
}

}  // namespace

bool hasOwnMeaning(std::string_view text) {
    if (text.empty() || isMeaningWord(text)) return true;
    const char first = text.front();
    if (first == '.') return isPointFraction(text);
    if (!isDigit(first) && first != '+' && first != '-') return false;
    if (isTimestamp(text)) return true;
    {
        WithoutUnderscores plain(text);
        const std::string_view s = plain.view();
        if (isInteger(s) || isFloat(s) || isSignedBinaryOrOctal(s)) return true;
    }
    return text.find(':') != std::string_view::npos && isSexagesimal(text);
}

ScalarStyle chooseScalarStyle(std::string_view text) {
    if (ScalarStyle quick; quickStyle(text, quick)) return quick;
    const TextFacts f = scanText(text);
    if (!f.valid) {
        return base64Length(text.size()) < kBinaryBlockFrom ? ScalarStyle::BinaryInline : ScalarStyle::BinaryBlock;
    }
    if (f.lineFeed) {
        const bool literal = text.back() != ' ' && !f.spaceBeforeBreak && !f.nonPrintable;
        return literal ? ScalarStyle::Literal : ScalarStyle::DoubleQuoted;
    }
    if (hasOwnMeaning(text)) return ScalarStyle::DoubleQuoted;

    const char first = text.front();
    const bool quote = first == ' ' || text.back() == ' ' || f.tab || f.nonPrintable || f.anyBreak ||
                       text.starts_with("---") || text.starts_with("...") || isIndicatorStart(first) ||
                       text == "-" || text == "?" || text.starts_with("- ") || text.starts_with("? ") ||
                       f.colonSpace || text.back() == ':' || f.spaceHash;
    if (!quote) return ScalarStyle::Plain;
    if (f.tab || f.nonPrintable || f.spaceAtSeparator) return ScalarStyle::DoubleQuoted;
    return ScalarStyle::SingleQuoted;
}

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
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b == '\n' || b == '\r') return true;
        if (b == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x85) return true;
        if (separatorAt(text, pos)) return true;
    }
    return false;
}

void appendScalar(std::string& out, std::string_view text, ScalarStyle style, unsigned parentColumn,
                  unsigned step) {
    switch (style) {
        case ScalarStyle::Plain:
            out.append(text);
            return;
        case ScalarStyle::SingleQuoted:
            appendSingleQuoted(out, text, parentColumn + step);
            return;
        case ScalarStyle::DoubleQuoted:
            appendDoubleQuoted(out, text);
            return;
        case ScalarStyle::Literal:
            appendLiteral(out, text, parentColumn + step, step);
            return;
        case ScalarStyle::BinaryInline:
            out += "!!binary ";
            appendBase64(out, text);
            return;
        case ScalarStyle::BinaryBlock:
            appendBinaryBlock(out, text, parentColumn + step);
            return;
    }
}

}  // namespace wirebrief
