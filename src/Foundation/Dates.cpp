/*
 * Turns seconds since 1970 into text and back. iso8601 and parseIso8601 work in UTC with
 * whole-number calendar arithmetic, through a pair of day conversions that undo each other, so
 * years 0000 to 9999 read back to the same whole second. relativeText shares none of this: it
 * leaves calendar, time zone and wording to ICU. Failures show as an absent value or an empty
 * string.
 */
#include "Foundation/Dates.h"

#include "Foundation/IcuStrings.h"

#include <fmt/format.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace norvale::dates {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after Howard Hinnant's algorithm.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    // January and February count towards the year before, so that a year starts in March and a
    // leap day is its last day.
    year -= month <= 2;
    // Division drops the fraction towards zero, so negative years are shifted first to round down:
    // year -1 gives era -1, where plain division would give 0 and make the year of the era
    // negative. An era is 400 years, or 146097 days.
    long long era = (year >= 0 ? year : year - 399) / 400;
    unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // March becomes month 0 and February month 11; the -3 wraps round in unsigned arithmetic and
    // still lands right. (153 * m + 2) / 5 is the number of days before month m: 31 for April, 61
    // for May.
    unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant moves day 0 from 0000-03-01 to 1970-01-01. For that date the era is 4 and the
    // day of the era 135080, and 584388 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

struct Civil {
    long long year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(long long days) {
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The leap days are taken out before dividing by 365. The era's last day, 146096, gives 146096
    // - 100 + 4 - 1 = 145999 and so year 399; without the last term it would be year 400, which
    // belongs to the next era.
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long year = static_cast<long long>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Month indexes 10 and 11 are January and February, which belong to the following civil year,
    // hence the one added to the year below.
    unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return {year + (month <= 2), month, day};
}

bool isLeap(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table without a check.
unsigned daysInMonth(long long year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The loop lets ASCII digits alone through. An empty text passes it and is then refused by
// from_chars, as is a number too large for the type.
std::optional<unsigned> digits(std::string_view text) {
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string iso8601(double date) {
    // Rounding down matters before 1970: -0.5 becomes -1, which is day -1 and second 86399,
    // written as 1969-12-31T23:59:59Z.
    auto whole = static_cast<long long>(std::floor(date));
    long long days = whole >= 0 ? whole / 86400 : (whole - 86399) / 86400;
    long long secondOfDay = whole - days * 86400;
    auto civil = civilFromDays(days);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", civil.year, civil.month, civil.day, secondOfDay / 3600,
                       secondOfDay / 60 % 60, secondOfDay % 60);
}

// The length is tested first, which keeps the fixed positions read after it inside the text.
std::optional<double> parseIso8601(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ssZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    auto year = digits(text.substr(0, 4));
    auto month = digits(text.substr(5, 2));
    auto day = digits(text.substr(8, 2));
    auto hour = digits(text.substr(11, 2));
    auto minute = digits(text.substr(14, 2));
    auto second = digits(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The month is checked before the day, because daysInMonth relies on it. A leap second,
    // written as 60, is refused.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    long long days = daysFromCivil(*year, *month, *day);
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second);
}

std::string relativeText(double date, double now, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where(std::string(locale).c_str());
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(where, status));
    if (U_FAILURE(status)) return {};
    // Each difference is taken after the larger ones have been added, so "1 day and 2 hours ago" reads as
    // the day alone.
    static constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},   {UCAL_MONTH, UDAT_REL_UNIT_MONTH},   {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR}, {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    // ICU counts in milliseconds. A failure here is caught by the check inside the loop, since ICU
    // calls do nothing once the status holds an error.
    calendar->setTime(now * 1000, status);
    // These values stand when no unit differs, and zero seconds reads as "now" in English.
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (auto [field, relativeUnit] : units) {
        // The difference is negative for the past. For a date 26 hours before now, year, month and
        // week give 0 and the day gives -1, so the loop ends there with "yesterday".
        int32_t difference = calendar->fieldDifference(date * 1000, field, status);
        if (U_FAILURE(status)) return {};
        if (difference != 0) {
            offset = difference;
            unit = relativeUnit;
            break;
        }
    }
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    formatter.format(offset, unit, out, status);
    if (U_FAILURE(status)) return {};
    return icustrings::utf8(out);
}

}  // namespace norvale::dates
