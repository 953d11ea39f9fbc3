#include "readers/xlsx/format_date.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

}  // namespace

void renderDateSection(const Section& section, double serial, bool date1904, std::string& out) {
    const std::int64_t lastDay = date1904 ? kLastDay1904 : kLastDay1900;
    if (!(serial >= 0) || serial >= static_cast<double>(lastDay + 1)) {
        out += kOutOfRange;
        return;
    }
    // A time rounds to the finest unit shown (a second, or the fraction of one after ss.), so
    // 10:00:59.6 reads 10:01:00, and 10:01 under h:mm; a time just before midnight may so
    // show the next day. A date alone shows the day the serial falls in.
    std::int64_t unit = 1;
    for (int i = 0; i < section.subSecondDigits; ++i) unit *= 10;
    const std::int64_t perDay = 86400 * unit;
    const double scaled = serial * static_cast<double>(perDay);
    const auto ticks = static_cast<std::int64_t>(section.showsTime ? std::floor(scaled + 0.5) : std::floor(scaled));
    const std::int64_t day = ticks / perDay;
    if (day > lastDay) {
        out += kOutOfRange;
        return;
    }
    const std::int64_t inDay = ticks % perDay;
    const std::int64_t hour = inDay / (3600 * unit);
    const std::int64_t minute = inDay / (60 * unit) % 60;
    const std::int64_t second = inDay / unit % 60;
    const std::int64_t fraction = inDay % unit;

    bool haveDate = false;
    CivilDate date;
    auto civil = [&]() -> const CivilDate& {
        if (!haveDate) date = dateOfSerialDay(day, date1904), haveDate = true;
        return date;
    };

    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case TokenKind::Literal:
                out += section.literal(t);
                break;
            case TokenKind::Year:
                if (t.count == 2) appendNumber(out, civil().year % 100, 2);
                else appendNumber(out, civil().year, 4);
                break;
            case TokenKind::Month: {
                const int m = civil().month;
                const std::string_view name = kMonths[m - 1];
                if (t.count <= 2) appendNumber(out, m, static_cast<int>(t.count));
                else if (t.count == 3) out += name.substr(0, 3);
                else if (t.count == 4) out += name;
                else out += name[0];
                break;
            }
            case TokenKind::Day:
                if (t.count <= 2) appendNumber(out, civil().day, static_cast<int>(t.count));
                else if (t.count == 3) out += kWeekdays[civil().weekday].substr(0, 3);
                else out += kWeekdays[civil().weekday];
                break;
            case TokenKind::Hour: {
                std::int64_t h = hour;
                if (section.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
                appendNumber(out, h, static_cast<int>(t.count));
                break;
            }
            case TokenKind::Minute:
                appendNumber(out, minute, static_cast<int>(t.count));
                break;
            case TokenKind::Second:
                appendNumber(out, second, static_cast<int>(t.count));
                break;
            case TokenKind::ElapsedHour:
                appendNumber(out, ticks / (3600 * unit), static_cast<int>(t.count));
                break;
            case TokenKind::ElapsedMinute:
                appendNumber(out, ticks / (60 * unit), static_cast<int>(t.count));
                break;
            case TokenKind::ElapsedSecond:
                appendNumber(out, ticks / unit, static_cast<int>(t.count));
                break;
            case TokenKind::SubSecond: {
                out += '.';
                if (t.count == 0) break;
                char digits[8];
                const std::int64_t scale = unit;
                std::int64_t rest = fraction;
                int n = 0;
                for (std::int64_t s = scale / 10; s > 0 && n < static_cast<int>(t.count); s /= 10) {
                    digits[n++] = static_cast<char>('0' + rest / s);
                    rest %= s;
                }
                out.append(digits, static_cast<size_t>(n));
                break;
            }
            // The marker takes the case of its A as written: AM/PM gives PM, am/pm gives pm.
            case TokenKind::AmPm:
                if (t.ch == 'a') out += hour < 12 ? "am" : "pm";
                else out += hour < 12 ? "AM" : "PM";
                break;
            case TokenKind::AP:
                if (t.ch == 'a') out += hour < 12 ? 'a' : 'p';
                else out += hour < 12 ? 'A' : 'P';
                break;
            default:
                break;
        }
    }
}

}  // namespace wirebrief::xlsx::numfmt
