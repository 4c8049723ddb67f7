/*
 * Converts between millisecond instants, day counts and civil dates with integer arithmetic only.
 * civilDateFromEpochMs shifts the instant by the UTC offset, floors it to a day number and passes
 * that to civilFromDays. daysFromCivil runs the same era arithmetic backwards and feeds
 * isoWeekday.
 */
#include "core/calendar.h"

namespace kaldeo {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Division rounding towards minus infinity, so that instants before 1970 fall on the right day.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    // Example: -1 / 86400000 is 0 in plain division, and this step makes it -1, so one millisecond
    // before 1970 falls on 31 December 1969.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}

// Inverse of the usual days-from-civil count: the date `days` days after 1970-01-01, computed in
// 400-year eras starting on 1 March so that the leap day ends each year.
CivilDate civilFromDays(std::int64_t days) {
    days += 719'468;  // shift the origin to 0000-03-01
    const std::int64_t era = floorDiv(days, 146'097);
    const std::int64_t dayOfEra = days - era * 146'097;  // [0, 146096]
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;  // [0, 399]
    const std::int64_t dayOfYear =
        dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);                        // [0, 365]
    // Example: dayOfYear 0 (1 March) gives month 0. dayOfYear 306 gives 1532 / 153 = 10, so month
    // 1 and day 306 - 306 + 1 = 1, that is 1 January.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                             // [0, 11]
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;                   // [1, 31]
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;  // [1, 12]
    // January and February end the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

void appendPadded(std::string& out, long long value, std::size_t width) {
    // The sign is written before the zero padding, so year -5 becomes "-0005".
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

CivilDate civilDateFromEpochMs(std::int64_t epochMs, int utcOffsetMinutes) {
    // The offset is applied before flooring, so with +60 minutes an instant at 23:30 UTC falls on
    // the next local day.
    const std::int64_t localMs = epochMs + static_cast<std::int64_t>(utcOffsetMinutes) * 60'000;
    return civilFromDays(floorDiv(localMs, kMsPerDay));
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

std::int64_t daysFromCivil(const CivilDate& date) {
    // Same 400-year eras starting on 1 March as civilFromDays, run the other way.
    const std::int64_t year = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;                                      // [0, 399]
    const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;  // [0, 11]
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;          // [0, 365]
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

int isoWeekday(const CivilDate& date) {
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>((daysFromCivil(date) % 7 + 7 + 3) % 7) + 1;
}

std::string formatDdMmYyyy(const CivilDate& date) {
    std::string text;
    appendPadded(text, date.day, 2);
    text += '/';
    appendPadded(text, date.month, 2);
    text += '/';
    appendPadded(text, date.year, 4);
    return text;
}

}  // namespace kaldeo
