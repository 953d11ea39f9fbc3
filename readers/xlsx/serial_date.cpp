#include "readers/xlsx/serial_date.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace wirebrief::xlsx {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

unsigned daysInMonth(unsigned year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads `count` digits at text[at] and moves past them.
bool digits(std::string_view text, std::size_t& at, std::size_t count, unsigned& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    at += count;
    return true;
}

bool literal(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<double> isoDateSerial(std::string_view text, bool date1904) {
    bool extended = text.size() > 4 && text[4] == '-';
    std::size_t at = 0;
    unsigned year, month, day, hour, minute, second;
    if (!digits(text, at, 4, year)) return std::nullopt;
    if (extended && !literal(text, at, '-')) return std::nullopt;
    if (!digits(text, at, 2, month)) return std::nullopt;
    if (extended && !literal(text, at, '-')) return std::nullopt;
    if (!digits(text, at, 2, day) || !literal(text, at, 'T')) return std::nullopt;
    if (!digits(text, at, 2, hour)) return std::nullopt;
    if (extended && !literal(text, at, ':')) return std::nullopt;
    if (!digits(text, at, 2, minute)) return std::nullopt;
    if (extended && !literal(text, at, ':')) return std::nullopt;
    if (!digits(text, at, 2, second)) return std::nullopt;
    double fraction = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        std::string decimal = "0.";
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') decimal += text[at++];
        if (decimal.size() == 2) return std::nullopt;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), fraction);
    }
    bool utc = literal(text, at, 'Z');
    if (at != text.size() || (extended && !utc)) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    std::int64_t days = daysFromCivil(year, month, day);
    std::int64_t serialDays;
    if (date1904) {
        serialDays = days - daysFromCivil(1904, 1, 1);
    } else if (days < daysFromCivil(1900, 3, 1)) {
        serialDays = days - daysFromCivil(1899, 12, 31);
    } else {
        serialDays = days - daysFromCivil(1899, 12, 30);  // past the phantom 1900-02-29
    }
    double seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    return static_cast<double>(serialDays) + seconds / 86400.0;
}

}  // namespace wirebrief::xlsx
