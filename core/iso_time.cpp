/*
 * Formats and parses the fixed 24-character UTC timestamp. The formatter splits epoch milliseconds
 * into a civil date and a time of day, zero-padding each field. The parser checks every separator
 * position and reads fixed-width digit groups. It checks their ranges before rebuilding the
 * milliseconds with daysFromCivil.
 */
#include "core/iso_time.h"

#include <charconv>

#include "core/calendar.h"

namespace kaldeo {

namespace {

// Writes value in decimal, left-padded with zeros up to width; a longer value is not cut. For
// example, 7 at width 2 gives "07".
void appendPadded(std::string& out, std::int64_t value, int width) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    for (int missing = width - static_cast<int>(end - digits); missing > 0; --missing) out += '0';
    out.append(digits, end);
}

// Reads count decimal digits starting at pos; callers only pass positions inside the
// length-checked text. Any non-digit gives nullopt.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string isoTimestamp(std::int64_t epochMs) {
    const CivilDate date = civilDateFromEpochMs(epochMs, 0);
    // C++ % keeps the sign of the dividend, so an instant before 1970 leaves a negative remainder;
    // adding a day fixes it: -1 ms gives 86399999, that is 23:59:59.999.
    std::int64_t msOfDay = epochMs % 86400000;
    if (msOfDay < 0) msOfDay += 86400000;
    std::string out;
    out.reserve(24);
    appendPadded(out, date.year, 4);
    out += '-';
    appendPadded(out, date.month, 2);
    out += '-';
    appendPadded(out, date.day, 2);
    out += 'T';
    appendPadded(out, msOfDay / 3600000, 2);
    out += ':';
    appendPadded(out, msOfDay / 60000 % 60, 2);
    out += ':';
    appendPadded(out, msOfDay / 1000 % 60, 2);
    out += '.';
    appendPadded(out, msOfDay % 1000, 3);
    out += 'Z';
    return out;
}

std::optional<std::int64_t> parseIsoTimestamp(std::string_view text) {
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != '.' || text[23] != 'Z')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    const auto milli = digitsAt(text, 20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !milli) return std::nullopt;
    // Three digits always give 0 to 999 for the milliseconds. The day is checked against
    // daysInMonth for that year and month, and a second of 60 is refused.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // The hour is widened to 64 bits before multiplying; minute and second products stay small
    // enough for int.
    return daysFromCivil(CivilDate{*year, *month, *day}) * 86400000 +
           static_cast<std::int64_t>(*hour) * 3600000 + *minute * 60000 + *second * 1000 + *milli;
}

}  // namespace kaldeo
