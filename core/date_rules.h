#pragma once
// The one way dates are typed, checked and shown: records hold them as DD/MM/YYYY text, the
// platform's own date picker speaks YYYY-MM-DD, and the calendar pop-up works on whole months.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calendar.h"

namespace kaldeo {

// The local date of `epochMs` for a clock `utcOffsetMinutes` ahead of UTC, as DD/MM/YYYY.
std::string todayText(std::int64_t epochMs, int utcOffsetMinutes);

struct DateCheck {
    bool valid = true;
    std::string iso;      // YYYY-MM-DD when the text was checked as a full date and is valid
    std::string message;  // French, shown under the field; empty when valid
};

// Full check of a typed date (surrounding white space ignored): the DD/MM/YYYY shape, then the
// month, then the year (1900 to 2100), then whether the day exists. Stops at the first failure.
DateCheck validateDate(std::string_view text);

// Check run on every keystroke: it only complains about what is already wrong in the digits
// typed so far, and runs the full check once the ten characters are there.
DateCheck validateDateWhileTyping(std::string_view text, bool required);

// Check run when the field loses focus.
DateCheck validateDateOnBlur(std::string_view text, bool required);

// The text to show in the field after a keystroke or a paste: a leading YYYY-MM-DD becomes
// DD/MM/YYYY; otherwise the first eight digits, with the slashes put back ("251" → "25/1").
std::string maskDate(std::string_view typed);

// A text beginning with YYYY-MM-DD becomes DD/MM/YYYY (the rest is dropped); any other text is
// returned unchanged.
std::string isoToFrench(std::string_view text);

// YYYY-MM-DD of a valid DD/MM/YYYY date; nullopt for anything validateDate refuses.
std::optional<std::string> frenchToIso(std::string_view text);

// The date of a valid DD/MM/YYYY text; nullopt for anything validateDate refuses.
std::optional<CivilDate> parseFrenchDate(std::string_view text);

// Characters [start, end) of the day, month or year part under the caret of a DD/MM/YYYY field.
struct DateSegment {
    int start;
    int end;
};
DateSegment segmentAtCaret(int caret);

// ---- Calendar pop-up ----------------------------------------------------------------------

inline constexpr std::array<std::string_view, 12> kCalendarMonthNames = {
    "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
    "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};

// Monday first.
inline constexpr std::array<std::string_view, 7> kCalendarWeekdayHeadings = {"Lu", "Ma", "Me", "Je",
                                                                              "Ve", "Sa", "Di"};

// The year list of the pop-up; every year it shows is kept within these bounds.
inline constexpr int kCalendarFirstYear = 1920;
inline constexpr int kCalendarLastYear = 2050;

struct MonthGrid {
    int year = 0;
    int month = 0;
    // Day numbers in reading order, seven to a row starting on Monday; the first row is padded
    // with 0 for the days of the previous month. Empty when `month` is not 1..12.
    std::vector<int> cells;
};
MonthGrid monthGrid(int year, int month);

// The year the "-10a" and "+10a" buttons move to, kept within the year list.
int yearsBack(int year);
int yearsForward(int year);

// The {year, month} the pop-up opens on: that of the field's date when it is valid, otherwise
// today's, with the year kept within the year list.
std::pair<int, int> calendarMonthFor(std::string_view fieldText, const CivilDate& today);

}  // namespace kaldeo
