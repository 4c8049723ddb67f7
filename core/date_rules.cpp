/*
 * Implements the date rules declared alongside. Text typed as DD/MM/YYYY is reshaped by maskDate
 * and checked on each keystroke and on blur. Every full check goes through validateDate, which
 * returns both the message and the YYYY-MM-DD form, and frenchToIso and parseFrenchDate reuse that
 * ISO form instead of parsing the text again. The calendar helpers build Monday-first month grids
 * and keep years within the pop-up's year list. No state is kept between calls.
 */
#include "core/date_rules.h"

#include <algorithm>

#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::string_view kMessageFormat = "Format attendu : JJ/MM/AAAA (ex. 20/11/2026).";
constexpr std::string_view kMessageMois = "Le mois doit être compris entre 01 et 12.";
constexpr std::string_view kMessageAnnee = "L'année doit être comprise entre 1900 et 2100.";
constexpr std::string_view kMessageJour = "Le jour doit être compris entre 01 et 31.";
constexpr std::string_view kMessageObligatoire = "La date est obligatoire (format JJ/MM/AAAA).";

constexpr int kFirstValidYear = 1900;
constexpr int kLastValidYear = 2100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    // Counts one per decodeUtf8At call, which moves pos forward. The result is a character count
    // rather than a byte count, and validateDateWhileTyping compares it with ten.
    for (std::size_t pos = 0; pos < text.size(); ++count) decodeUtf8At(text, pos);
    return count;
}

// The caller must ensure that both positions hold digits; nothing is checked here. For example,
// "20/11" at position 3 gives 1*10+1 = 11.
int twoDigits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// Whether `text` matches `pattern`, where '9' stands for any ASCII digit and every other
// character for itself.
bool hasShape(std::string_view text, std::string_view pattern) {
    // Compares bytes, so a multi-byte character can never match a pattern character.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == '9' ? !isDigit(text[i]) : text[i] != pattern[i]) return false;
    }
    return true;
}

DateCheck refused(std::string_view message) { return DateCheck{false, {}, std::string(message)}; }

std::string onlyDigits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (isDigit(c)) digits += c;
    return digits;
}

// "2026-12-25…" → "25/12/2026"; nullopt when the text does not begin with YYYY-MM-DD.
std::optional<std::string> leadingIsoAsFrench(std::string_view text) {
    // Only the first ten bytes must have the ISO shape; anything after them, such as "T08:00", is
    // dropped.
    if (text.size() < 10 || !hasShape(text.substr(0, 10), "9999-99-99")) return std::nullopt;
    std::string french;
    // Reorders the ISO parts, so "2026-12-25" becomes "25/12/2026".
    french.append(text.substr(8, 2)).append("/").append(text.substr(5, 2)).append("/").append(text.substr(0, 4));
    return french;
}

}  // namespace

std::string todayText(std::int64_t epochMs, int utcOffsetMinutes) {
    return formatDdMmYyyy(civilDateFromEpochMs(epochMs, utcOffsetMinutes));
}

DateCheck validateDate(std::string_view text) {
    // Trimming lets " 20/11/2026 " pass. The ISO form below is cut from the trimmed view.
    const std::string_view typed = trimWhiteSpace(text);
    if (!hasShape(typed, "99/99/9999")) return refused(kMessageFormat);
    const int day = twoDigits(typed, 0);
    const int month = twoDigits(typed, 3);
    // The year is built from two digit pairs: "2026" gives 20*100+26 = 2026.
    const int year = twoDigits(typed, 6) * 100 + twoDigits(typed, 8);
    if (month < 1 || month > 12) return refused(kMessageMois);
    if (year < kFirstValidYear || year > kLastValidYear) return refused(kMessageAnnee);
    // The day's upper bound comes from daysInMonth for this year and month, so 31/04/2026 is
    // refused here with the typed text quoted in the message.
    if (day < 1 || day > daysInMonth(year, month)) {
        std::string message = "La date ";
        message.append(typed).append(" n'existe pas dans le calendrier.");
        return DateCheck{false, {}, std::move(message)};
    }
    std::string iso;
    // Byte offsets of DD/MM/YYYY are swapped into ISO order: "20/11/2026" becomes "2026-11-20".
    iso.append(typed.substr(6, 4)).append("-").append(typed.substr(3, 2)).append("-").append(typed.substr(0, 2));
    return DateCheck{true, std::move(iso), {}};
}

DateCheck validateDateWhileTyping(std::string_view text, bool required) {
    const std::string_view typed = trimWhiteSpace(text);
    // An optional empty field gets the default DateCheck, which is valid with an empty iso and
    // message.
    if (typed.empty()) return required ? refused(kMessageObligatoire) : DateCheck{};
    // Slashes and any other characters are ignored. Typing "3" then "32" is refused at the second
    // digit (day 32), and "25/13" gives digits "2513", so month 13 is refused.
    const std::string digits = onlyDigits(typed);
    if (digits.size() >= 2) {
        const int day = twoDigits(digits, 0);
        if (day < 1 || day > 31) return refused(kMessageJour);
    }
    if (digits.size() >= 4) {
        const int month = twoDigits(digits, 2);
        if (month < 1 || month > 12) return refused(kMessageMois);
    }
    // Ten characters is the full DD/MM/YYYY length. Before that, a text with no wrong digits
    // returns valid with an empty iso, so valid alone does not mean complete.
    if (codePointCount(typed) == 10) return validateDate(typed);
    return DateCheck{};
}

DateCheck validateDateOnBlur(std::string_view text, bool required) {
    // A non-blank but partial text such as "25/1" gets the full check and therefore the format
    // message.
    if (trimWhiteSpace(text).empty()) return required ? refused(kMessageObligatoire) : DateCheck{};
    return validateDate(text);
}

std::string maskDate(std::string_view typed) {
    // A leading ISO date takes precedence over digit masking. Without this, "2026-12-25" would be
    // masked into "20/26/1225".
    if (auto french = leadingIsoAsFrench(trimWhiteSpace(typed))) return *french;
    std::string digits = onlyDigits(typed);
    if (digits.size() > 8) digits.resize(8);
    if (digits.size() <= 2) return digits;
    // "251" becomes "25/1" and "25112026" becomes "25/11/2026"; two digits or fewer get no slash.
    std::string masked = digits.substr(0, 2) + "/" + digits.substr(2, 2);
    if (digits.size() > 4) masked += "/" + digits.substr(4);
    return masked;
}

std::string isoToFrench(std::string_view text) {
    if (auto french = leadingIsoAsFrench(text)) return *french;
    return std::string(text);
}

std::optional<std::string> frenchToIso(std::string_view text) {
    DateCheck check = validateDate(text);
    if (!check.valid) return std::nullopt;
    return std::move(check.iso);
}

std::optional<CivilDate> parseFrenchDate(std::string_view text) {
    const DateCheck check = validateDate(text);
    if (!check.valid) return std::nullopt;
    // The ISO form holds the digits that were just checked: YYYY-MM-DD.
    const std::string_view iso = check.iso;
    // For "2026-11-20": year 20*100+26, month at offset 5 = 11, day at offset 8 = 20.
    return CivilDate{twoDigits(iso, 0) * 100 + twoDigits(iso, 2), twoDigits(iso, 5), twoDigits(iso, 8)};
}

DateSegment segmentAtCaret(int caret) {
    // Carets 0..2 select the day [0,2), carets 3..5 the month [3,5), and every later position the
    // year [6,10). A caret just after "DD" stays in the day.
    if (caret <= 2) return {0, 2};
    if (caret <= 5) return {3, 5};
    return {6, 10};
}

MonthGrid monthGrid(int year, int month) {
    MonthGrid grid{year, month, {}};
    const int length = daysInMonth(year, month);
    // A zero length, which the header documents for a month outside 1..12, leaves the cells empty.
    if (length == 0) return grid;
    // The weekday of the 1st, counted from 1 for Monday, minus one gives the number of leading
    // blanks. A month starting on Wednesday (3) gets two zeros.
    const int leadingBlanks = isoWeekday(CivilDate{year, month, 1}) - 1;
    grid.cells.assign(static_cast<std::size_t>(leadingBlanks), 0);
    for (int day = 1; day <= length; ++day) grid.cells.push_back(day);
    return grid;
}

// 1925 - 10 = 1915 is clamped to 1920; the same clamp keeps yearsForward at or below 2050.
int yearsBack(int year) { return std::clamp(year - 10, kCalendarFirstYear, kCalendarLastYear); }

int yearsForward(int year) { return std::clamp(year + 10, kCalendarFirstYear, kCalendarLastYear); }

std::pair<int, int> calendarMonthFor(std::string_view fieldText, const CivilDate& today) {
    // An empty or invalid field falls back to today. Only the year needs clamping, because either
    // source already has a month in 1..12.
    const CivilDate shown = parseFrenchDate(fieldText).value_or(today);
    return {std::clamp(shown.year, kCalendarFirstYear, kCalendarLastYear), shown.month};
}

}  // namespace kaldeo
