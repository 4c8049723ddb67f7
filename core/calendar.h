#pragma once
// Civil (proleptic Gregorian) dates from the millisecond clock the runtime reports, without any
// time-zone database: the caller supplies the local offset from UTC.
#include <cstdint>
#include <string>

namespace kaldeo {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

// The local calendar date of `epochMs` (milliseconds since 1970-01-01 UTC) for a clock that is
// `utcOffsetMinutes` ahead of UTC (negative west of Greenwich).
CivilDate civilDateFromEpochMs(std::int64_t epochMs, int utcOffsetMinutes);

// "07/03/2026" for 7 March 2026.
std::string formatDdMmYyyy(const CivilDate& date);

bool isLeapYear(int year);

// 28 to 31; 0 when `month` is not 1..12.
int daysInMonth(int year, int month);

// Days from 1970-01-01 to `date` (negative before it); the inverse of the day count used by
// civilDateFromEpochMs.
std::int64_t daysFromCivil(const CivilDate& date);

// 1 for Monday … 7 for Sunday.
int isoWeekday(const CivilDate& date);

}  // namespace kaldeo
