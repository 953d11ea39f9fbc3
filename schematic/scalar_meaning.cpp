// The classifier of texts with a meaning of their own (see the header for the rule in words).
//
// The rule is a table: each row is a shape of text, the characters such a text can begin with,
// and its matcher. A text has a meaning of its own when it is empty or when any row matches.
// The readers' rows are their implicit resolvers' regular expressions, unbounded: a reader that
// matches builds an integer of any length, or fails, but never gives the text back.
//
//   words                 exact texts (the word table below)
//   decimal integer       [-+]?[0-9_]+                      YAML 1.2 int (ruamel); covers the
//                                                           YAML 1.1 decimal, "0"-octal and
//                                                           js-yaml decimal forms
//   prefixed integer      [-+]?0(b[01_]+|o[0-7_]+|x[0-9a-fA-F_]+)
//                                                           YAML 1.1 and 1.2 ints, js-yaml's
//   float                 [-+]?[0-9][0-9_]*(\.[0-9_]*)?([eE][-+]?[0-9]+)?
//                                                           YAML 1.2 float (with neither part,
//                                                           an integer of the row above); covers
//                                                           YAML 1.1's (signed exponent), js-yaml's
//   float from the point  [-+]?\.[0-9_]+([eE][-+][0-9]+)?   YAML 1.2 float; covers YAML 1.1's
//                         \.[0-9_]+[eE][0-9]+               js-yaml's float from the point
//   sexagesimal           [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?
//                                                           the document's own; covers the
//                                                           YAML 1.1 int and float forms
//   reader timestamp      [0-9]{4}-[0-9]{2}-[0-9]{2}
//                         | [0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}
//                           (\.[0-9]*)?([ \t]*(Z|[-+][0-9]{1,2}(:[0-9]{2})?))?
//                                                           YAML 1.1 and 1.2 timestamp, js-yaml's
//   calendar timestamp    a valid date, with "T" or "t", a valid time and a zone, or with a
//                         space and a valid time (one- or two-digit fields, "." or "," fraction)
//   bounded number        once every "_" is removed: an integer within 64 bits (also "0X", "0O",
//                         "0B"), a float within a double, "0b" or "0o" and a signed integer
//   fraction              \.[0-9](_?[0-9])*([eE][-+]?[0-9](_?[0-9])*)?, within a double
//
// The last three rows are the document's own rule; most of what they match, the readers' rows
// match too, but not all ("2024-1-5", "0X1F", "1e_3", "0b-101").
#include "schematic/scalar_meaning.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <iterator>
#include <system_error>

namespace wirebrief {
namespace {

// ---- Character classes --------------------------------------------------------------------------

enum CharClass : uint16_t {
    kDigit = 1 << 0,        // 0-9
    kOctal = 1 << 1,        // 0-7
    kBinary = 1 << 2,       // 0-1
    kHex = 1 << 3,          // 0-9 a-f A-F
    kUnderscore = 1 << 4,   // _
    kSign = 1 << 5,         // + -
    kBlank = 1 << 6,        // space, TAB
    kFirstWord = 1 << 7,    // the first character of a word of the word table
    kFirstPoint = 1 << 8,   // .
};

struct CharClasses {
    uint16_t of[256] = {};
    constexpr CharClasses() {
        for (int c = '0'; c <= '9'; ++c) of[c] |= kDigit | kHex;
        for (int c = '0'; c <= '7'; ++c) of[c] |= kOctal;
        for (int c = '0'; c <= '1'; ++c) of[c] |= kBinary;
        for (int c = 'a'; c <= 'f'; ++c) of[c] |= kHex;
        for (int c = 'A'; c <= 'F'; ++c) of[c] |= kHex;
        of['_'] |= kUnderscore;
        of['+'] |= kSign | kFirstWord;
        of['-'] |= kSign | kFirstWord;
        of[' '] |= kBlank;
        of['\t'] |= kBlank;
        of['.'] |= kFirstPoint | kFirstWord;
        for (char c : std::string_view("~nNtTfFyYoO<=")) of[static_cast<unsigned char>(c)] |= kFirstWord;
    }
};
constexpr CharClasses kClasses;

constexpr uint16_t classOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A read position in a text, for the matchers of the table.
class Cursor {
public:
    explicit Cursor(std::string_view text) : t_(text) {}

    bool done() const { return i_ == t_.size(); }
    std::size_t pos() const { return i_; }
    char peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    bool take(char c) {
        if (i_ < t_.size() && t_[i_] == c) return ++i_, true;
        return false;
    }
    bool takeEither(char a, char b) { return take(a) || take(b); }
    bool takeSign() { return takeEither('+', '-'); }
    // Characters of any of the classes; returns how many.
    std::size_t run(uint16_t classes) {
        const std::size_t start = i_;
        while (i_ < t_.size() && (classOf(t_[i_]) & classes) != 0) ++i_;
        return i_ - start;
    }
    // From `least` to `most` digits, not followed by one more.
    bool digits(std::size_t least, std::size_t most) {
        const std::size_t start = i_;
        while (i_ < t_.size() && i_ - start < most && isDigit(t_[i_])) ++i_;
        return i_ - start >= least && !(i_ < t_.size() && isDigit(t_[i_]));
    }
    // Digits in which a single "_" may stand between two of them; returns how many digits.
    std::size_t separatedDigits() {
        std::size_t count = 0;
        for (; i_ < t_.size(); ++i_) {
            if (isDigit(t_[i_])) {
                ++count;
            } else if (t_[i_] != '_' || count == 0 || i_ + 1 == t_.size() || !isDigit(t_[i_ + 1])) {
                break;
            }
        }
        return count;
    }
    // digits(least, most), read into `value`.
    bool number(std::size_t least, std::size_t most, unsigned& value) {
        const std::size_t start = i_;
        if (!digits(least, most)) return false;
        value = 0;
        for (std::size_t k = start; k < i_; ++k) value = value * 10 + static_cast<unsigned>(t_[k] - '0');
        return true;
    }

private:
    std::string_view t_;
    std::size_t i_ = 0;
};

// ---- The readers' rows ------------------------------------------------------------------------

// The words, each packed with its length into one integer, sorted for a binary search.
constexpr std::string_view kWords[] = {
    "~",     "null",  "Null",  "NULL",  "true",  "True",  "TRUE",  "false", "False", "FALSE",
    "y",     "Y",     "yes",   "Yes",   "YES",   "n",     "N",     "no",    "No",    "NO",
    "on",    "On",    "ON",    "off",   "Off",   "OFF",   ".nan",  ".NaN",  ".NAN",  ".inf",
    ".Inf",  ".INF",  "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF", "<<",    "=",
};
constexpr std::size_t kLongestWord = 5;

constexpr uint64_t packWord(std::string_view t) {
    uint64_t key = t.size();
    for (char c : t) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

struct PackedWords {
    uint64_t keys[std::size(kWords)] = {};
    constexpr PackedWords() {
        for (std::size_t i = 0; i < std::size(kWords); ++i) keys[i] = packWord(kWords[i]);
        std::sort(std::begin(keys), std::end(keys));
    }
};
constexpr PackedWords kPackedWords;

bool isWord(std::string_view t) {
    if (t.size() > kLongestWord) return false;
    return std::binary_search(std::begin(kPackedWords.keys), std::end(kPackedWords.keys), packWord(t));
}

// [-+]?[0-9_]+ (a YAML 1.2 reader looks at it only when it begins with a sign or a digit).
bool isDecimalInteger(std::string_view t) {
    Cursor c(t);
    c.takeSign();
    return c.run(kDigit | kUnderscore) > 0 && c.done();
}

// [-+]?0(b[01_]+|o[0-7_]+|x[0-9a-fA-F_]+)
bool isPrefixedInteger(std::string_view t) {
    Cursor c(t);
    c.takeSign();
    if (!c.take('0')) return false;
    uint16_t digits;
    if (c.take('b')) {
        digits = kBinary;
    } else if (c.take('o')) {
        digits = kOctal;
    } else if (c.take('x')) {
        digits = kHex;
    } else {
        return false;
    }
    return c.run(digits | kUnderscore) > 0 && c.done();
}

// [eE][-+]?[0-9]+ up to the end, when `signRequired` is false; with a sign when it is true.
bool isExponentToEnd(Cursor& c, bool signRequired) {
    if (!c.takeEither('e', 'E')) return false;
    if (!c.takeSign() && signRequired) return false;
    return c.run(kDigit) > 0 && c.done();
}

// [-+]?[0-9][0-9_]*(\.[0-9_]*)?([eE][-+]?[0-9]+)?
bool isDigitFloat(std::string_view t) {
    Cursor c(t);
    c.takeSign();
    if (!isDigit(c.peek())) return false;
    c.run(kDigit | kUnderscore);
    if (c.take('.')) c.run(kDigit | kUnderscore);
    return c.done() || isExponentToEnd(c, false);
}

// [-+]?\.[0-9_]+([eE][-+][0-9]+)? or \.[0-9_]+[eE][0-9]+
bool isFloatFromPoint(std::string_view t) {
    Cursor c(t);
    const bool sign = c.takeSign();
    if (!c.take('.') || c.run(kDigit | kUnderscore) == 0) return false;
    return c.done() || isExponentToEnd(c, sign);
}

// [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\.[0-9_]*)?
bool isSexagesimal(std::string_view t) {
    Cursor c(t);
    c.takeSign();
    if (!isDigit(c.peek())) return false;
    c.run(kDigit | kUnderscore);
    std::size_t groups = 0;
    while (c.take(':')) {
        // [0-5]?[0-9]: a group is followed by ":", "." or the end, never by a digit, so it is
        // one digit, or two of which the first is at most 5.
        const char first = c.peek();
        const std::size_t digits = c.run(kDigit);
        if (digits == 0 || digits > 2 || (digits == 2 && first > '5')) return false;
        ++groups;
    }
    if (groups == 0) return false;
    if (c.take('.')) c.run(kDigit | kUnderscore);
    return c.done();
}

// [0-9]{4}-[0-9]{2}-[0-9]{2}, or [0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:
// [0-9]{2}(\.[0-9]*)?([ \t]*(Z|[-+][0-9]{1,2}(:[0-9]{2})?))?
bool isReaderTimestamp(std::string_view t) {
    Cursor c(t);
    if (!c.digits(4, 4) || !c.take('-')) return false;
    std::size_t start = c.pos();
    if (!c.digits(1, 2)) return false;
    const bool twoDigitMonth = c.pos() - start == 2;
    if (!c.take('-')) return false;
    start = c.pos();
    if (!c.digits(1, 2)) return false;
    const bool twoDigitDay = c.pos() - start == 2;
    if (c.done()) return twoDigitMonth && twoDigitDay;
    if (!c.takeEither('T', 't') && c.run(kBlank) == 0) return false;
    if (!c.digits(1, 2) || !c.take(':') || !c.digits(2, 2) || !c.take(':') || !c.digits(2, 2)) return false;
    if (c.take('.')) c.run(kDigit);
    if (c.done()) return true;
    c.run(kBlank);
    if (c.take('Z')) return c.done();
    if (!c.takeSign() || !c.digits(1, 2)) return false;
    if (c.take(':') && !c.digits(2, 2)) return false;
    return c.done();
}

// ---- The document's own rows -----------------------------------------------------------------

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
    const std::size_t intStart = i;
    // Position of the first non-zero digit as a power of ten, before the exponent.
    long long firstPower = 0;
    bool nonZero = false;
    while (i < t.size() && isDigit(t[i])) ++i;
    const std::size_t intDigits = i - intStart;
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
    const auto result = std::from_chars(t.data() + intStart, t.data() + t.size(), value);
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
bool isBoundedInteger(std::string_view s) {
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
bool isBoundedFloat(std::string_view s) {
    Cursor c(s);
    c.takeSign();
    if (c.take('.')) {
        if (c.run(kDigit) == 0) return false;
    } else {
        if (c.run(kDigit) == 0) return false;
        if (c.take('.')) c.run(kDigit);
    }
    if (!c.done() && !isExponentToEnd(c, false)) return false;
    return fitsDouble(s);
}

bool isBoundedNumber(std::string_view t) {
    WithoutUnderscores plain(t);
    const std::string_view s = plain.view();
    return isBoundedInteger(s) || isBoundedFloat(s) || isSignedBinaryOrOctal(s);
}

// "." digits, an optional exponent; "_" only between two digits; finite as a double.
bool isPointFraction(std::string_view t) {
    Cursor c(t);
    if (!c.take('.') || c.separatedDigits() == 0) return false;
    if (c.takeEither('e', 'E')) {
        c.takeSign();
        if (c.separatedDigits() == 0) return false;
    }
    if (!c.done()) return false;
    WithoutUnderscores plain(t);
    return fitsDouble(plain.view());
}

// A time of day: hour, minute and second of one or two digits each, an optional fraction.
bool readTimeOfDay(Cursor& c) {
    unsigned hour, minute, second;
    if (!c.number(1, 2, hour) || hour > 23 || !c.take(':')) return false;
    if (!c.number(1, 2, minute) || minute > 59 || !c.take(':')) return false;
    if (!c.number(1, 2, second) || second > 59) return false;
    return !c.takeEither('.', ',') || c.run(kDigit) > 0;
}

bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-M-D, a valid calendar date, optionally "T"/"t" time and zone, or " " and a time.
bool isCalendarTimestamp(std::string_view t) {
    Cursor c(t);
    unsigned year, month, day;
    if (!c.number(4, 4, year) || !c.take('-') || !c.number(1, 2, month) || !c.take('-')) return false;
    if (!c.number(1, 2, day)) return false;
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const unsigned days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    if (day > days) return false;
    if (c.done()) return true;
    if (c.take(' ')) return readTimeOfDay(c) && c.done();
    if (!c.takeEither('T', 't') || !readTimeOfDay(c)) return false;
    if (c.take('Z')) return c.done();
    return c.takeSign() && c.digits(2, 2) && c.take(':') && c.digits(2, 2) && c.done();
}

// ---- The table -----------------------------------------------------------------------------------

struct MeaningRow {
    uint16_t firsts;  // the classes of the characters a matching text can begin with
    bool (*matches)(std::string_view text);
};

// The first rows catch what documents hold most often (numbers, words); the order does not
// change the answer.
constexpr MeaningRow kRows[] = {
    {kDigit | kSign, isDecimalInteger},
    {kFirstWord, isWord},
    {kDigit | kSign, isPrefixedInteger},
    {kDigit | kSign, isDigitFloat},
    {kFirstPoint | kSign, isFloatFromPoint},
    {kDigit | kSign, isSexagesimal},
    {kDigit, isReaderTimestamp},
    {kDigit, isCalendarTimestamp},
    {kDigit | kSign, isBoundedNumber},
    {kFirstPoint, isPointFraction},
};

}  // namespace

bool hasOwnMeaning(std::string_view text) {
    if (text.empty()) return true;
    const uint16_t first = classOf(text.front());
    if ((first & (kDigit | kSign | kFirstPoint | kFirstWord)) == 0) return false;
    // Only the words begin with a letter, "~", "=" or "<": their row alone decides, without a
    // walk through the others.
    if ((first & (kDigit | kSign | kFirstPoint)) == 0) return isWord(text);
    // Digits alone: no walk either.
    const std::size_t digits = leadingDigits(text);
    if (digits == text.size()) return true;
    // Digits and a "-" (part numbers such as "120-3276"): only a date has a "-" right after its
    // first digits, and then after four of them. The ScalarMeaning tests hold it to the
    // reference.
    if (digits > 0 && digits != 4 && text[digits] == '-') return false;
    for (const MeaningRow& row : kRows) {
        if ((row.firsts & first) != 0 && row.matches(text)) return true;
    }
    return false;
}

}  // namespace wirebrief
