#include "readers/xlsx/format_code_parse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wirebrief::xlsx::numfmt {

namespace {

constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Last serial day of each system: 9999-12-31.
constexpr std::int64_t kLastDay1900 = 2958465;
constexpr std::int64_t kLastDay1904 = 2957003;

struct CivilDate {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;  // 0 = Sunday
};

// Proleptic Gregorian date of a day count from 1970-01-01 (era arithmetic on 400-year cycles).
CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilDate c;
    c.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = yearOfEra + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

// The date of a serial day. The 1900 system counts 1900-01-01 as day 1 and has a day
// 1900-02-29 (day 60), so days before it are one off from the calendar; day 0 reads 1900-01-00.
CivilDate dateOfSerialDay(std::int64_t day, bool date1904) {
    CivilDate c;
    if (date1904) {
        c = civilFromDays(day - 24107);
        c.weekday = static_cast<int>((day + 5) % 7);
        return c;
    }
    if (day == 0) {
        c = {1900, 1, 0, 0};
    } else if (day == 60) {
        c = {1900, 2, 29, 0};
    } else {
        c = civilFromDays(day < 60 ? day - 25568 : day - 25569);
    }
    c.weekday = static_cast<int>((day + 6) % 7);
    return c;
}

void appendNumber(std::string& out, std::int64_t value, int width) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(res.ptr - buf); n < width; ++n) out += '0';
    out.append(buf, res.ptr);
}

// A serial day number taken apart at the precision that a section shows: ticks of a second, or
// of a tenth, hundredth or thousandth of one after ss. .
struct Moment {
    std::int64_t ticksPerSecond = 1;
    std::int64_t ticks = 0;  // since the start of day 0
    std::int64_t day = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t fraction = 0;  // ticks into the second
};

// The moment of `serial`, or nothing when it is outside the calendar. A time rounds to the
// finest unit shown (a second, or the fraction of one after ss.), so 10:00:59.6 reads 10:01:00,
// and 10:01 under h:mm; a time just before midnight may so show the next day. A date alone
// shows the day the serial falls in.
std::optional<Moment> momentOfSerial(const Section& section, double serial, bool date1904) {
    const std::int64_t lastDay = date1904 ? kLastDay1904 : kLastDay1900;
    if (!(serial >= 0) || serial >= static_cast<double>(lastDay + 1)) return std::nullopt;
    Moment m;
    for (int i = 0; i < section.subSecondDigits; ++i) m.ticksPerSecond *= 10;
    const std::int64_t unit = m.ticksPerSecond;
    const std::int64_t perDay = 86400 * unit;
    const double scaled = serial * static_cast<double>(perDay);
    m.ticks = static_cast<std::int64_t>(section.showsTime ? std::floor(scaled + 0.5) : std::floor(scaled));
    m.day = m.ticks / perDay;
    if (m.day > lastDay) return std::nullopt;
    const std::int64_t inDay = m.ticks % perDay;
    m.hour = inDay / (3600 * unit);
    m.minute = inDay / (60 * unit) % 60;
    m.second = inDay / unit % 60;
    m.fraction = inDay % unit;
    return m;
}

// y, m and d parts: numbers as wide as written, or month and weekday names (mmm: three letters,
// mmmm: in full, mmmmm: the first letter; ddd and dddd likewise). h, m and s parts of the clock,
// and the elapsed [h], [m] and [s] counted from day 0.
void appendDatePart(const Section& section, const Token& t, const CivilDate& date, const Moment& m,
                    std::string& out) {
    const auto width = static_cast<int>(t.count);
    switch (t.kind) {
        case TokenKind::Year:
            if (t.count == 2) appendNumber(out, date.year % 100, 2);
            else appendNumber(out, date.year, 4);
            break;
        case TokenKind::Month: {
            const std::string_view name = kMonths[date.month - 1];
            if (t.count <= 2) appendNumber(out, date.month, width);
            else if (t.count == 3) out += name.substr(0, 3);
            else if (t.count == 4) out += name;
            else out += name[0];
            break;
        }
        case TokenKind::Day:
            if (t.count <= 2) appendNumber(out, date.day, width);
            else if (t.count == 3) out += kWeekdays[date.weekday].substr(0, 3);
            else out += kWeekdays[date.weekday];
            break;
        case TokenKind::Hour: {
            std::int64_t hour = m.hour;
            if (section.twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            appendNumber(out, hour, width);
            break;
        }
        case TokenKind::Minute: appendNumber(out, m.minute, width); break;
        case TokenKind::Second: appendNumber(out, m.second, width); break;
        case TokenKind::ElapsedHour: appendNumber(out, m.ticks / (3600 * m.ticksPerSecond), width); break;
        case TokenKind::ElapsedMinute: appendNumber(out, m.ticks / (60 * m.ticksPerSecond), width); break;
        default: appendNumber(out, m.ticks / m.ticksPerSecond, width); break;  // ElapsedSecond
    }
}

// .0, .00, .000: the point and the first `count` digits of the fraction of a second.
void appendSubSecond(const Token& t, const Moment& m, std::string& out) {
    out += '.';
    std::int64_t rest = m.fraction;
    int n = 0;
    for (std::int64_t s = m.ticksPerSecond / 10; s > 0 && n < static_cast<int>(t.count); s /= 10, ++n) {
        out += static_cast<char>('0' + rest / s);
        rest %= s;
    }
}

// The marker takes the case of its A as written: AM/PM gives PM, am/pm gives pm; A/P gives P.
void appendMeridiem(const Token& t, const Moment& m, std::string& out) {
    const bool lower = t.ch == 'a';
    out += m.hour < 12 ? (lower ? 'a' : 'A') : (lower ? 'p' : 'P');
    if (t.kind == TokenKind::AmPm) out += lower ? 'm' : 'M';
}

}  // namespace

void renderDateSection(const Section& section, double serial, bool date1904, std::string& out) {
    const std::optional<Moment> moment = momentOfSerial(section, serial, date1904);
    if (!moment) {
        out += "########";
        return;
    }
    const CivilDate date = dateOfSerialDay(moment->day, date1904);
    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case TokenKind::Literal:
                out += section.literal(t);
                break;
            case TokenKind::SubSecond:
                appendSubSecond(t, *moment, out);
                break;
            case TokenKind::AmPm:
            case TokenKind::AP:
                appendMeridiem(t, *moment, out);
                break;
            default:  // a date part: a Date section holds no other kind
                appendDatePart(section, t, date, *moment, out);
                break;
        }
    }
}

}  // namespace wirebrief::xlsx::numfmt
