#include "readers/xlsx/format_code_parse.h"

#include <algorithm>

#include "readers/xlsx/number_text.h"

namespace wirebrief::xlsx::numfmt {

namespace {

// A token before the section knows what it is: date letters, digits and the like are read the
// same way in every section and get their meaning from the section they end up in.
enum class Raw : std::uint8_t {
    Literal, Digit, FixedDigit, Point, Comma, Percent, Slash, Exponent, At, General,
    Letter, AmPm, AP, Elapsed,
};

struct RawToken {
    Raw kind = Raw::Literal;
    char ch = 0;        // Digit / FixedDigit: the digit; Letter / Elapsed: the lower-case letter;
                        // Exponent: the written E; AmPm, AP: the written A
    char sign = 0;      // Exponent
    std::uint32_t count = 0;
    std::string_view text;  // Literal: the text shown; other kinds: the characters as written
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(s[at + i]) != word[i]) return false;
    return true;
}

// Bytes of the UTF-8 sequence that starts at s[i], clamped to the text.
size_t codePointLength(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
    return std::min(n, s.size() - i);
}

// Splits at ";" outside quotes, brackets and the one-character escapes \ _ *.
std::vector<std::string_view> splitSections(std::string_view code) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() - 1 : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            if (close != std::string_view::npos) i = close;
        } else if (c == ';') {
            parts.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(code.substr(start));
    return parts;
}

// An empty text is no token: it must not stand between the parts that it would keep apart.
void pushLiteral(std::vector<RawToken>& out, std::string_view text) {
    if (!text.empty()) out.push_back(RawToken{Raw::Literal, 0, 0, 0, text});
}

void push(std::vector<RawToken>& out, Raw kind, char ch, std::string_view written, std::uint32_t count = 1) {
    out.push_back(RawToken{kind, ch, 0, count, written});
}

// [...] contents: elapsed time, a condition, a currency or locale tag; anything else (colours,
// numeral systems) changes nothing in the text.
void readBracket(std::string_view inner, std::vector<RawToken>& out, Section& section) {
    if (inner.empty()) return;
    const char first = lower(inner[0]);
    if ((first == 'h' || first == 'm' || first == 's') &&
        std::all_of(inner.begin(), inner.end(), [first](char c) { return lower(c) == first; })) {
        push(out, Raw::Elapsed, first, inner, static_cast<std::uint32_t>(inner.size()));
        return;
    }
    if (first == '<' || first == '>' || first == '=') {
        Comparison cmp = Comparison::Equal;
        size_t len = 1;
        if (inner.substr(0, 2) == "<=") cmp = Comparison::LessEqual, len = 2;
        else if (inner.substr(0, 2) == ">=") cmp = Comparison::GreaterEqual, len = 2;
        else if (inner.substr(0, 2) == "<>") cmp = Comparison::NotEqual, len = 2;
        else if (first == '<') cmp = Comparison::Less;
        else if (first == '>') cmp = Comparison::Greater;
        std::string_view rest = inner.substr(len);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        double operand = 0;
        if (section.comparison == Comparison::None && parseDecimalNumber(rest, operand)) {
            section.comparison = cmp;
            section.operand = operand;
        }
        return;
    }
    if (first == '$') {
        // [$USD-409]: the text between "$" and "-" is shown, the locale after it is not.
        std::string_view symbol = inner.substr(1);
        symbol = symbol.substr(0, symbol.find('-'));
        pushLiteral(out, symbol);
    }
}

// Quotes, escapes, "_", "*" and brackets: the starts of what readLiteralText reads.
bool startsLiteralText(char c) { return c == '"' || c == '\\' || c == '_' || c == '*' || c == '['; }

// Text that a code shows as written, or room it leaves, from s[i] (startsLiteralText): a quoted
// text, an escaped character, "_x" and "*x", or a bracket. Returns the index after it.
size_t readLiteralText(std::string_view s, size_t i, std::vector<RawToken>& out, Section& section) {
    const char c = s[i];
    if (c == '"') {
        // A quote that is never closed is shown as it stands, with the rest of the section.
        const size_t close = s.find('"', i + 1);
        if (close == std::string_view::npos) {
            pushLiteral(out, s.substr(i));
            return s.size();
        }
        pushLiteral(out, s.substr(i + 1, close - i - 1));
        return close + 1;
    }
    if (c == '\\') {
        // A backslash at the end escapes nothing and shows itself.
        const size_t n = i + 1 < s.size() ? codePointLength(s, i + 1) : 0;
        pushLiteral(out, n > 0 ? s.substr(i + 1, n) : s.substr(i, 1));
        return i + 1 + n;
    }
    if (c == '_' || c == '*') {
        // "_x" leaves room as wide as x: one space in a one-line text. "*x" repeats x to fill
        // the cell; a text has no cell width to fill, so it shows nothing.
        if (c == '_') pushLiteral(out, " ");
        return i + 1 + (i + 1 < s.size() ? codePointLength(s, i + 1) : 0);
    }
    const size_t close = s.find(']', i + 1);
    if (close == std::string_view::npos) {
        pushLiteral(out, "[");
        return i + 1;
    }
    readBracket(s.substr(i + 1, close - i - 1), out, section);
    return close + 1;
}

// A symbol of the code from s[i]: General, AM/PM, A/P, an exponent, a run of date letters, a
// digit placeholder or fixed digit, punctuation with a meaning; any other character is literal.
// Returns the index after it.
size_t readSymbol(std::string_view s, size_t i, std::vector<RawToken>& out) {
    const char c = s[i];
    const char lc = lower(c);
    if (lc == 'g' && startsWithNoCase(s, i, "general")) {
        push(out, Raw::General, 0, s.substr(i, 7));
        return i + 7;
    }
    if (lc == 'a' && startsWithNoCase(s, i, "am/pm")) {
        push(out, Raw::AmPm, c, s.substr(i, 5));
        return i + 5;
    }
    if (lc == 'a' && startsWithNoCase(s, i, "a/p")) {
        push(out, Raw::AP, c, s.substr(i, 3));
        return i + 3;
    }
    if (lc == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
        push(out, Raw::Exponent, c, s.substr(i, 2));
        out.back().sign = s[i + 1];
        return i + 2;
    }
    if (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's' || lc == 'e') {
        size_t j = i;
        while (j < s.size() && lower(s[j]) == lc) ++j;
        push(out, Raw::Letter, lc, s.substr(i, j - i), static_cast<std::uint32_t>(j - i));
        return j;
    }
    if (c == '0' || c == '#' || c == '?') {
        push(out, Raw::Digit, c, s.substr(i, 1));
        return i + 1;
    }
    if (c >= '1' && c <= '9') {
        push(out, Raw::FixedDigit, c, s.substr(i, 1));
        return i + 1;
    }
    if (c == '.' || c == ',' || c == '%' || c == '/' || c == '@') {
        const Raw kind = c == '.' ? Raw::Point : c == ',' ? Raw::Comma : c == '%' ? Raw::Percent
                       : c == '/' ? Raw::Slash : Raw::At;
        push(out, kind, c, s.substr(i, 1));
        return i + 1;
    }
    const size_t n = codePointLength(s, i);
    pushLiteral(out, s.substr(i, n));
    return i + n;
}

std::vector<RawToken> tokenize(std::string_view s, Section& section) {
    std::vector<RawToken> out;
    for (size_t i = 0; i < s.size();)
        i = startsLiteralText(s[i]) ? readLiteralText(s, i, out, section) : readSymbol(s, i, out);
    return out;
}

void addToken(Section& section, TokenKind kind, char ch = 0, std::uint32_t count = 0) {
    section.tokens.push_back(Token{kind, DigitRole::None, ch, 0, count});
}

// Literal text right after literal text lengthens the same token.
void addLiteral(Section& section, std::string_view text) {
    if (text.empty()) return;
    if (section.tokens.empty() || section.tokens.back().kind != TokenKind::Literal) {
        addToken(section, TokenKind::Literal);
        section.tokens.back().offset = static_cast<std::uint32_t>(section.literals.size());
    }
    section.literals += text;
    section.tokens.back().length += static_cast<std::uint32_t>(text.size());
}

// A point right after seconds followed by zeros: a fraction of a second (ss.00).
bool isSubSecondAt(const std::vector<RawToken>& raw, size_t i) {
    if (raw[i].kind != Raw::Point || i == 0 || i + 1 >= raw.size()) return false;
    const RawToken& before = raw[i - 1];
    const bool afterSeconds = (before.kind == Raw::Letter || before.kind == Raw::Elapsed) && before.ch == 's';
    return afterSeconds && raw[i + 1].kind == Raw::Digit && raw[i + 1].ch == '0';
}

// The index of the last zero after the point of a fraction of a second at raw[i].
size_t subSecondEnd(const std::vector<RawToken>& raw, size_t i) {
    while (i + 1 < raw.size() && raw[i + 1].kind == Raw::Digit && raw[i + 1].ch == '0') ++i;
    return i;
}

void buildText(const std::vector<RawToken>& raw, Section& section) {
    section.kind = SectionKind::Text;
    for (const RawToken& t : raw) {
        switch (t.kind) {
            case Raw::At: addToken(section, TokenKind::TextValue); break;
            case Raw::General: addToken(section, TokenKind::General); break;
            case Raw::Digit: break;  // no number to put there
            default: addLiteral(section, t.text); break;
        }
    }
}

bool isDatePart(TokenKind k) { return k >= TokenKind::Year && k <= TokenKind::ElapsedSecond; }

// Date letters: y and e give the year; d, h and s their part, as wide as written up to a limit;
// m and mm are recorded in `monthOrMinute` to be decided once the whole section is known.
void addDateLetter(const RawToken& t, Section& section, std::vector<size_t>& monthOrMinute) {
    const std::uint32_t n = t.count;
    switch (t.ch) {
        case 'y': addToken(section, TokenKind::Year, 0, n <= 2 ? 2 : 4); break;
        case 'e': addToken(section, TokenKind::Year, 0, 4); break;
        case 'd': addToken(section, TokenKind::Day, 0, std::min<std::uint32_t>(n, 4)); break;
        case 'h': addToken(section, TokenKind::Hour, 0, std::min<std::uint32_t>(n, 2)); break;
        case 's': addToken(section, TokenKind::Second, 0, std::min<std::uint32_t>(n, 2)); break;
        default:  // 'm'
            if (n <= 2) monthOrMinute.push_back(section.tokens.size());
            addToken(section, TokenKind::Month, 0, n <= 5 ? n : 4);
            break;
    }
}

// The zeros after the point at raw[i] (isSubSecondAt): a fraction of a second, three digits at
// most, as applications allow; further zeros show nothing. Returns the index of the last zero.
size_t addSubSecond(const std::vector<RawToken>& raw, size_t i, Section& section) {
    const size_t end = subSecondEnd(raw, i);
    const auto shown = static_cast<std::uint32_t>(std::min<size_t>(end - i, 3));
    addToken(section, TokenKind::SubSecond, 0, shown);
    section.subSecondDigits = std::max(section.subSecondDigits, static_cast<int>(shown));
    return end;
}

// The kind of the nearest date part after tokens[at] (step 1) or before it (step -1: the index
// wraps past 0 and so ends the walk), Literal when there is none.
TokenKind nearestDatePart(const std::vector<Token>& tokens, size_t at, size_t step) {
    for (size_t j = at + step; j < tokens.size(); j += step)
        if (isDatePart(tokens[j].kind)) return tokens[j].kind;
    return TokenKind::Literal;
}

// m and mm are minutes right after an hour or right before a second, months otherwise.
void resolveMonthOrMinute(const std::vector<size_t>& monthOrMinute, Section& section) {
    for (size_t at : monthOrMinute) {
        const TokenKind before = nearestDatePart(section.tokens, at, static_cast<size_t>(-1));
        const TokenKind after = nearestDatePart(section.tokens, at, 1);
        if (before == TokenKind::Hour || before == TokenKind::ElapsedHour || after == TokenKind::Second ||
            after == TokenKind::ElapsedSecond)
            section.tokens[at].kind = TokenKind::Minute;
    }
}

void buildDate(const std::vector<RawToken>& raw, Section& section) {
    section.kind = SectionKind::Date;
    std::vector<size_t> monthOrMinute;
    for (size_t i = 0; i < raw.size(); ++i) {
        const RawToken& t = raw[i];
        switch (t.kind) {
            case Raw::Letter:
                addDateLetter(t, section, monthOrMinute);
                break;
            case Raw::Elapsed: {
                const TokenKind k = t.ch == 'h' ? TokenKind::ElapsedHour
                                  : t.ch == 'm' ? TokenKind::ElapsedMinute : TokenKind::ElapsedSecond;
                addToken(section, k, 0, t.count);
                break;
            }
            case Raw::AmPm:
            case Raw::AP:
                addToken(section, t.kind == Raw::AmPm ? TokenKind::AmPm : TokenKind::AP, t.ch);
                section.twelveHour = true;
                break;
            case Raw::Point:
                if (isSubSecondAt(raw, i)) i = addSubSecond(raw, i, section);
                else addLiteral(section, t.text);
                break;
            default:
                addLiteral(section, t.text);
                break;
        }
    }
    resolveMonthOrMinute(monthOrMinute, section);
    section.showsTime = std::any_of(section.tokens.begin(), section.tokens.end(), [](const Token& t) {
        return t.kind != TokenKind::Literal && t.kind != TokenKind::Year && t.kind != TokenKind::Month &&
               t.kind != TokenKind::Day;
    });
}

// Where the parts of a number section stand in its raw tokens, and what each digit placeholder
// is for. An index equal to the number of raw tokens means "none".
struct NumberLayout {
    size_t exponentAt = 0;  // the E+ or E- of a scientific section
    size_t slashAt = 0;     // the fraction bar
    size_t pointAt = 0;     // the decimal point
    std::vector<DigitRole> roles;          // a role for each digit placeholder, None elsewhere
    std::vector<bool> inFixedDenominator;  // the digits of a fixed denominator (?/16)
};

// The first E+ or E- after a digit placeholder: it makes the section scientific.
size_t findExponent(const std::vector<RawToken>& raw) {
    size_t digitsBefore = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind == Raw::Digit) ++digitsBefore;
        if (raw[i].kind == Raw::Exponent && digitsBefore > 0) return i;
    }
    return raw.size();
}

// The first "/" with a digit placeholder before it and a digit (placeholder or fixed) after it:
// it makes the section a fraction.
size_t findFractionBar(const std::vector<RawToken>& raw) {
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i].kind == Raw::Slash && raw[i - 1].kind == Raw::Digit &&
            (raw[i + 1].kind == Raw::Digit || raw[i + 1].kind == Raw::FixedDigit))
            return i;
    }
    return raw.size();
}

// A fraction: the placeholders right before the bar are the numerator, those before them the
// whole part. After the bar stands either a fixed denominator (a digit 1-9, then any digits and
// zeros) or the placeholders of a free one.
void layOutFraction(const std::vector<RawToken>& raw, NumberLayout& layout, Section& section) {
    const size_t n = raw.size();
    section.kind = SectionKind::Fraction;
    size_t numeratorStart = layout.slashAt;
    while (numeratorStart > 0 && raw[numeratorStart - 1].kind == Raw::Digit) --numeratorStart;
    for (size_t i = 0; i < layout.slashAt; ++i) {
        if (raw[i].kind != Raw::Digit) continue;
        layout.roles[i] = i < numeratorStart ? DigitRole::Integer : DigitRole::Numerator;
    }
    size_t j = layout.slashAt + 1;
    if (raw[j].kind == Raw::FixedDigit) {
        std::int64_t value = 0;
        for (; j < n && (raw[j].kind == Raw::FixedDigit || (raw[j].kind == Raw::Digit && raw[j].ch == '0')); ++j) {
            if (value < 100000000) value = value * 10 + (raw[j].ch - '0');
            layout.inFixedDenominator[j] = true;
        }
        section.fixedDenominator = value;
    } else {
        for (; j < n && raw[j].kind == Raw::Digit; ++j) layout.roles[j] = DigitRole::Denominator;
    }
}

// A number or scientific section: placeholders before the first point are the integer part,
// after it the decimals, after the exponent the exponent's digits.
void layOutPositional(const std::vector<RawToken>& raw, NumberLayout& layout, Section& section) {
    section.kind = layout.exponentAt < raw.size() ? SectionKind::Scientific : SectionKind::Number;
    for (size_t i = 0; i < layout.exponentAt; ++i)
        if (raw[i].kind == Raw::Point) {
            layout.pointAt = i;
            break;
        }
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind != Raw::Digit) continue;
        layout.roles[i] = i > layout.exponentAt ? DigitRole::Exponent
                        : i > layout.pointAt    ? DigitRole::Decimal
                                                : DigitRole::Integer;
    }
}

// Decides the section's kind (Number, Scientific or Fraction) and the role of every placeholder.
NumberLayout layOutNumber(const std::vector<RawToken>& raw, Section& section) {
    const size_t n = raw.size();
    NumberLayout layout{n, n, n, std::vector<DigitRole>(n, DigitRole::None), std::vector<bool>(n, false)};
    layout.exponentAt = findExponent(raw);
    if (layout.exponentAt == n) layout.slashAt = findFractionBar(raw);
    if (layout.slashAt < n) layOutFraction(raw, layout, section);
    else layOutPositional(raw, layout, section);
    return layout;
}

void addDigitPlaceholder(Section& section, char ch, DigitRole role) {
    addToken(section, TokenKind::Digit, ch);
    section.tokens.back().role = role;
    switch (role) {
        case DigitRole::Integer: ++section.integerDigits; break;
        case DigitRole::Decimal: ++section.decimalDigits; break;
        case DigitRole::Exponent: ++section.exponentDigits; break;
        case DigitRole::Numerator: ++section.numeratorDigits; break;
        default: ++section.denominatorDigits; break;
    }
}

// A run of commas from raw[i]. Between integer placeholders: thousands separators. Right after a
// placeholder (and not followed by an integer one): each comma divides by 1000. Elsewhere a
// comma is a comma. Returns the index of the run's last comma.
size_t addCommaRun(const std::vector<RawToken>& raw, size_t i, const std::vector<DigitRole>& roles, Section& section) {
    const size_t n = raw.size();
    size_t end = i;
    while (end < n && raw[end].kind == Raw::Comma) ++end;
    const DigitRole before = i > 0 && raw[i - 1].kind == Raw::Digit ? roles[i - 1] : DigitRole::None;
    const DigitRole after = end < n && raw[end].kind == Raw::Digit ? roles[end] : DigitRole::None;
    if (before == DigitRole::Integer && after == DigitRole::Integer) {
        section.thousands = true;
    } else if (before == DigitRole::Integer || before == DigitRole::Decimal) {
        section.scalingCommas += static_cast<int>(end - i);
    } else {
        addLiteral(section, std::string(end - i, ','));
    }
    return end - 1;
}

// Every raw token but a comma: a placeholder, point, bar or exponent where the layout put one,
// literal text where it did not.
void addNumberToken(const std::vector<RawToken>& raw, size_t i, const NumberLayout& layout, Section& section) {
    const RawToken& t = raw[i];
    switch (t.kind) {
        case Raw::Digit:
            if (layout.roles[i] != DigitRole::None) addDigitPlaceholder(section, t.ch, layout.roles[i]);
            else if (!layout.inFixedDenominator[i]) addLiteral(section, t.text);
            break;
        case Raw::FixedDigit:
            // The whole fixed denominator is one token, at its first digit.
            if (!layout.inFixedDenominator[i]) addLiteral(section, t.text);
            else if (!layout.inFixedDenominator[i - 1]) addToken(section, TokenKind::FixedDenominator);
            break;
        case Raw::Point:
            if (i == layout.pointAt) addToken(section, TokenKind::Point);
            else addLiteral(section, t.text);
            break;
        case Raw::Slash:
            if (i == layout.slashAt) addToken(section, TokenKind::Slash);
            else addLiteral(section, t.text);
            break;
        case Raw::Exponent:
            if (i == layout.exponentAt) {
                addToken(section, TokenKind::Exponent, t.ch);
                section.tokens.back().sign = t.sign;
            } else {
                addLiteral(section, t.text);
            }
            break;
        case Raw::Percent:
            addToken(section, TokenKind::Percent);
            ++section.percents;
            break;
        case Raw::General:
            addToken(section, TokenKind::General);
            break;
        default:
            addLiteral(section, t.text);
            break;
    }
}

void buildNumber(const std::vector<RawToken>& raw, Section& section) {
    const NumberLayout layout = layOutNumber(raw, section);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind == Raw::Comma) i = addCommaRun(raw, i, layout.roles, section);
        else addNumberToken(raw, i, layout, section);
    }
    section.hasPlaceholders = std::any_of(section.tokens.begin(), section.tokens.end(), [](const Token& t) {
        return t.kind == TokenKind::Digit || t.kind == TokenKind::FixedDenominator;
    });
}

Section buildSection(std::string_view text, bool textSection) {
    Section section;
    const std::vector<RawToken> raw = tokenize(text, section);
    bool hasAt = false, dateParts = false, otherDigits = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const Raw k = raw[i].kind;
        hasAt |= k == Raw::At;
        dateParts |= k == Raw::Letter || k == Raw::AmPm || k == Raw::AP || k == Raw::Elapsed;
        if (isSubSecondAt(raw, i)) {
            i = subSecondEnd(raw, i);
            continue;
        }
        otherDigits |= k == Raw::Digit || k == Raw::General;
    }
    if (textSection || hasAt) {
        buildText(raw, section);
        section.comparison = Comparison::None;
    } else if (dateParts && !otherDigits) {
        buildDate(raw, section);
    } else {
        buildNumber(raw, section);
    }
    return section;
}

}  // namespace

FormatCode parseFormatCode(std::string_view code) {
    FormatCode result;
    const std::vector<std::string_view> parts = splitSections(code);
    if (parts.size() > 4) {
        result.tooManySections = true;
        return result;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        result.sections.push_back(buildSection(parts[i], i == 3));
        const Section& s = result.sections.back();
        if (s.kind == SectionKind::Text && result.textSection < 0) result.textSection = static_cast<int>(i);
        if (s.kind != SectionKind::Text && s.comparison != Comparison::None) result.hasCondition = true;
    }
    if (parts.size() == 4) result.textSection = 3;
    return result;
}

}  // namespace wirebrief::xlsx::numfmt
