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

}  // namespace kaldeo
