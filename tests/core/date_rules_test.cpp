/*
 * Tests French-format date handling: today's text, validation, typing masks, ISO conversion, caret
 * segments, month grids and the calendar pop-up's year jumps. validateDate trims and requires
 * DD/MM/YYYY, then checks the month, then the 1900–2100 year range, then that the day exists. It
 * gives an ISO string only when all of these pass. Messages are compared in full, so any change of
 * wording fails here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/date_rules.h"

namespace kaldeo {
namespace {

// Each expected message is compared whole, so these texts must match the checked code character
// for character.
const std::string kFormat = "Format attendu : JJ/MM/AAAA (ex. 20/11/2026).";
const std::string kMois = "Le mois doit être compris entre 01 et 12.";
const std::string kAnnee = "L'année doit être comprise entre 1900 et 2100.";
const std::string kJour = "Le jour doit être compris entre 01 et 31.";
const std::string kObligatoire = "La date est obligatoire (format JJ/MM/AAAA).";

// The impossible-date message quotes the text after trimming, as one validation case shows.
std::string inexistante(const std::string& typed) { return "La date " + typed + " n'existe pas dans le calendrier."; }

// The date is taken after adding the offset in minutes, so one instant can fall on two days. -1 ms
// gives 31/12/1969, so the split into days rounds down rather than toward zero.
TEST(TodayText, UsesTheLocalDateOnEitherSideOfMidnight) {
    struct Case { std::int64_t epochMs; int offset; const char* expected; };
    const Case cases[] = {
        {0, 0, "01/01/1970"},
        {-1, 0, "31/12/1969"},
        {1798759800000, 0, "31/12/2026"},   // 2026-12-31 23:30 UTC
        {1798759800000, 60, "01/01/2027"},  // already the new year one hour east
        {1767227400000, -60, "31/12/2025"}, // 2026-01-01 00:30 UTC, still the old year one hour west
        {1772884800000, 0, "07/03/2026"},   // day and month on two digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(todayText(c.epochMs, c.offset), c.expected);
    }
}

// Day 00 counts as an impossible date, not a shape error. Trimming also removes no-break spaces.
// Anything other than two, two and four digits between slashes gets the format message.
TEST(ValidateDate, ChecksShapeThenMonthThenYearThenDayWithExactMessages) {
    struct Case { std::string text; std::string iso; std::string message; };
    const Case cases[] = {
        {"29/02/2024", "2024-02-29", ""},
        {"29/02/2000", "2000-02-29", ""},
        {"01/01/1900", "1900-01-01", ""},
        {"31/12/2100", "2100-12-31", ""},
        {" 25/12/2026\n", "2026-12-25", ""},
        {"\xC2\xA0" "25/12/2026\xE2\x80\xAF", "2026-12-25", ""},  // pasted with no-break spaces
        {"29/02/2026", "", inexistante("29/02/2026")},
        {"29/02/1900", "", inexistante("29/02/1900")},
        {"31/04/2026", "", inexistante("31/04/2026")},
        {"00/01/2026", "", inexistante("00/01/2026")},
        {"  31/02/2026 ", "", inexistante("31/02/2026")},  // names the text without its spaces
        {"15/13/2026", "", kMois},
        {"15/00/2026", "", kMois},
        {"32/13/1899", "", kMois},  // the month is checked before the year and the day
        {"01/01/1899", "", kAnnee},
        {"01/01/2101", "", kAnnee},
        {"31/02/1899", "", kAnnee},  // the year is checked before the day
        {"1/1/2026", "", kFormat},
        {"25-12-2026", "", kFormat},
        {"2026-12-25", "", kFormat},
        {"25/12/26", "", kFormat},
        {"25/12/2026x", "", kFormat},
        {"25/12/2026 25", "", kFormat},
        {"", "", kFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateCheck check = validateDate(c.text);
        EXPECT_EQ(check.valid, c.message.empty());
        EXPECT_EQ(check.iso, c.iso);
        EXPECT_EQ(check.message, c.message);
    }
}

// Every day of the range is formatted, validated, converted back from ISO and parsed, and each
// step must agree with the calendar date. At every month end, the day past the end must be refused
// by name.
TEST(ValidateDate, AcceptsEveryDayFrom1900To2100AndRefusesTheDayAfterEachMonthEnd) {
    const std::int64_t first = daysFromCivil({1900, 1, 1});
    const std::int64_t last = daysFromCivil({2100, 12, 31});
    ASSERT_EQ(last - first + 1, 201 * 365 + 49);  // 1904 … 2096; 1900 and 2100 are not leap years
    for (std::int64_t day = first; day <= last; ++day) {
        // Multiplying a day number by 86,400,000 with offset 0 gives UTC midnight, so the
        // conversion must return the same date.
        const CivilDate date = civilDateFromEpochMs(day * 86'400'000, 0);
        ASSERT_EQ(daysFromCivil(date), day);
        const std::string text = formatDdMmYyyy(date);
        const DateCheck check = validateDate(text);
        ASSERT_TRUE(check.valid) << text;
        ASSERT_EQ(isoToFrench(check.iso), text);
        const auto parsed = parseFrenchDate(text);
        ASSERT_TRUE(parsed && parsed->year == date.year && parsed->month == date.month && parsed->day == date.day)
            << text;
        // A day past the month's end, such as 31/04, is formatted as given; the expected message
        // names exactly that text.
        if (date.day == daysInMonth(date.year, date.month)) {
            const std::string dayAfter = formatDdMmYyyy({date.year, date.month, date.day + 1});
            ASSERT_EQ(validateDate(dayAfter).message, inexistante(dayAfter));
        }
    }
}

// Incomplete text passes while it could still become valid. Empty text, even if only spaces, fails
// only when the date is required. The day is judged once it has two digits, the month once it has
// two digits, and the year only once complete. Ten characters get the full check.
TEST(ValidateDateWhileTyping, ComplainsOnlyAboutWhatIsAlreadyWrong) {
    struct Case { std::string text; bool required; std::string message; };
    const Case cases[] = {
        {"", false, ""},
        {"", true, kObligatoire},
        {"  ", true, kObligatoire},
        {"3", true, ""},
        {"32", true, kJour},
        {"00", false, kJour},
        {"31", true, ""},
        {"31/1", true, ""},
        {"31/13", true, kMois},
        {"31/00", true, kMois},
        {"31/12/2", true, ""},
        {"31/12/189", true, ""},          // the year is only checked once complete
        {"32/01/2026", true, kJour},      // the day rule comes before the full check
        {"29/02/2026", true, inexistante("29/02/2026")},
        {"01/01/1899", true, kAnnee},
        {"29/02/2024", true, ""},
        {" 29/02/2024 ", true, ""},        // ten characters once trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateCheck check = validateDateWhileTyping(c.text, c.required);
        EXPECT_EQ(check.valid, c.message.empty());
        EXPECT_EQ(check.message, c.message);
    }
}

// On blur, incomplete text such as "25/12" now gets the format message that the typing check
// spared.
TEST(ValidateDateOnBlur, RequiresOnlyRequiredDatesAndOtherwiseRunsTheFullCheck) {
    EXPECT_EQ(validateDateOnBlur(" ", true).message, kObligatoire);
    EXPECT_TRUE(validateDateOnBlur(" ", false).valid);
    EXPECT_EQ(validateDateOnBlur("25/12", false).message, kFormat);
    EXPECT_EQ(validateDateOnBlur("25/12/2026", true).iso, "2026-12-25");
}

// Each step appends one digit to the masked field and masks again. Slashes appear after the second
// and fourth digits, and every intermediate state passes the typing check.
TEST(MaskDate, TypingChristmas2026DigitByDigitBuildsTheDateAndStaysValid) {
    const std::vector<std::string> expected = {"2",        "25",        "25/1",       "25/12",
                                               "25/12/2",  "25/12/20",  "25/12/202",  "25/12/2026"};
    std::string field;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Indexing the string literal picks the i-th digit to type.
        field = maskDate(field + "25122026"[i]);
        EXPECT_EQ(field, expected[i]);
        EXPECT_TRUE(validateDateWhileTyping(field, true).valid) << field;
    }
    EXPECT_EQ(validateDateWhileTyping(field, true).iso, "2026-12-25");
    EXPECT_EQ(maskDate(field + "7"), "25/12/2026");  // a ninth digit is dropped
}

// The mask does not clamp the day, so "32" stays as typed and the day message shows at once.
TEST(MaskDate, TypingAnImpossibleDayShowsTheDayMessageAtOnce) {
    const std::string field = maskDate(maskDate("3") + "2");
    EXPECT_EQ(field, "32");
    EXPECT_EQ(validateDateWhileTyping(field, false).message, kJour);
}

// A full ISO date is reordered even with a time part and surrounding spaces. Otherwise only the
// digits count, at most eight, with slashes after the second and fourth. "2026-1-25" thus gives
// 2026125, shown as 20/26/125. A slash with nothing after it is dropped.
TEST(MaskDate, TurnsPastedTextIntoTheFrenchForm) {
    struct Case { const char* typed; const char* shown; };
    const Case cases[] = {
        {"2026-12-25", "25/12/2026"},
        {" 2026-12-25T10:30:00Z ", "25/12/2026"},
        {"25.12.2026", "25/12/2026"},
        {"25 12 2026", "25/12/2026"},
        {"25/12/2026", "25/12/2026"},
        {"2512202699", "25/12/2026"},
        {"2026-1-25", "20/26/125"},  // not an ISO date: only its digits count
        {"25/", "25"},               // a slash typed after the day goes until the month comes
        {"ab", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(maskDate(c.typed), c.shown);
    }
}

// isoToFrench converts only text that starts with a full YYYY-MM-DD, ignoring what follows, and
// returns anything else unchanged. frenchToIso trims and gives nullopt for impossible dates and
// non-French forms.
TEST(IsoAndFrench, ConvertOnlyWhatTheyRecognise) {
    struct IsoCase { const char* text; const char* french; };
    const IsoCase toFrench[] = {
        {"2026-12-25", "25/12/2026"},
        {"2026-12-25T08:00", "25/12/2026"},
        {" 2026-12-25", " 2026-12-25"},
        {"25/12/2026", "25/12/2026"},
        {"2026-12-2", "2026-12-2"},
        {"", ""},
    };
    for (const IsoCase& c : toFrench) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isoToFrench(c.text), c.french);
    }

    struct FrenchCase { const char* text; std::optional<std::string> iso; };
    const FrenchCase toIso[] = {
        {"25/12/2026", "2026-12-25"},
        {" 01/02/1950 ", "1950-02-01"},
        {"29/02/2026", std::nullopt},
        {"2026-12-25", std::nullopt},
        {"", std::nullopt},
    };
    for (const FrenchCase& c : toIso) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frenchToIso(c.text), c.iso);
    }
}

// Segments sit at fixed positions: day 0–2, month 3–5, year 6–10. A caret just after a segment
// belongs to it, and carets out of range go to the first or last segment.
TEST(SegmentAtCaret, SelectsDayMonthOrYearAroundTheSlashes) {
    struct Case { int caret; int start; int end; };
    const Case cases[] = {{-1, 0, 2}, {0, 0, 2}, {2, 0, 2}, {3, 3, 5}, {5, 3, 5}, {6, 6, 10}, {10, 6, 10}, {42, 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        const DateSegment segment = segmentAtCaret(c.caret);
        EXPECT_EQ(segment.start, c.start);
        EXPECT_EQ(segment.end, c.end);
    }
}

// Zeros stand for the blank cells before the first day; no blanks are added after the last day.
std::vector<int> expectedCells(int leadingBlanks, int length) {
    std::vector<int> cells(static_cast<std::size_t>(leadingBlanks), 0);
    for (int day = 1; day <= length; ++day) cells.push_back(day);
    return cells;
}

// Leading blanks count the weekday of the 1st from Monday, so a Sunday start gives 6. A month
// outside 1–12 gives an empty grid.
TEST(MonthGrid, PutsMondayInTheFirstColumn) {
    struct Case { int year; int month; int leadingBlanks; int length; };
    const Case cases[] = {
        {2026, 6, 0, 30},   // starts on a Monday
        {2026, 3, 6, 31},   // starts on a Sunday
        {2026, 2, 6, 28},
        {2024, 2, 3, 29},   // leap February, starts on a Thursday
        {2026, 12, 1, 31},  // starts on a Tuesday
        {1900, 2, 3, 28},   // 1900 is not a leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        const MonthGrid grid = monthGrid(c.year, c.month);
        EXPECT_EQ(grid.year, c.year);
        EXPECT_EQ(grid.month, c.month);
        EXPECT_EQ(grid.cells, expectedCells(c.leadingBlanks, c.length));
    }
    EXPECT_TRUE(monthGrid(2026, 13).cells.empty());
    EXPECT_TRUE(monthGrid(2026, 0).cells.empty());
}

// Each month must start where the previous one ended. For example, 3 blanks plus 31 days makes 34
// cells, and 34 mod 7 gives 6 blanks for the next month.
TEST(MonthGrid, EachMonthStartsInTheColumnAfterThePreviousMonthEnds) {
    int column = 3;  // 1 January 1920 was a Thursday
    for (int year = kCalendarFirstYear; year <= kCalendarLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const MonthGrid grid = monthGrid(year, month);
            ASSERT_EQ(grid.cells, expectedCells(column, daysInMonth(year, month))) << month << "/" << year;
            column = static_cast<int>(grid.cells.size()) % 7;
        }
    }
}

// Jumps move ten years and are clamped to the list bounds the cases show, 1920 and 2050.
TEST(CalendarPopUp, TenYearJumpsStayWithinTheYearList) {
    struct Case { int year; int back; int forward; };
    const Case cases[] = {
        {2026, 2016, 2036}, {1930, 1920, 1940}, {1925, 1920, 1935}, {1920, 1920, 1930},
        {2040, 2030, 2050}, {2045, 2035, 2050}, {2050, 2040, 2050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(yearsBack(c.year), c.back);
        EXPECT_EQ(yearsForward(c.year), c.forward);
    }
}

// A field that passes validateDate opens its own month. Otherwise today's month opens. A valid
// year before the list is raised to the first year while keeping its month.
TEST(CalendarPopUp, OpensOnTheFieldsMonthWhenItsDateIsValidElseOnToday) {
    const CivilDate today{2025, 3, 7};
    struct Case { const char* field; int year; int month; };
    const Case cases[] = {
        {"25/12/2026", 2026, 12},
        {"", 2025, 3},
        {"25/12", 2025, 3},
        {"31/02/2026", 2025, 3},
        {"2026-12-25", 2025, 3},
        {"15/06/1905", 1920, 6},  // a valid date before the year list opens on its first year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(calendarMonthFor(c.field, today), std::make_pair(c.year, c.month));
    }
}

}  // namespace
}  // namespace kaldeo
