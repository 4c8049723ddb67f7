/*
 * Drives one date field through dateInput messages and checks its state and its drawn view. Every
 * message goes through the real decoder with a fixed instant and a 60-minute offset, then through
 * updateDateField with the element id "f-date". The tests cover masking while typing, calendar
 * navigation, the system picker's ISO answers, segment selection and the rendered grid.
 */
#include <gtest/gtest.h>

#include "app/ui/date_input.h"

using namespace kaldeo;
using namespace kaldeo::ui;

namespace {

// 13 December 2026, 23:30 UTC; one hour ahead of UTC it is already the 14th.
constexpr std::int64_t lateEvening = 1797204600000;

// Builds the wire message the page would send for the field date_vente. "valeur" is added only
// when a value is given, so actions such as ouvrir or sortie carry none. The optional is
// dereferenced directly, so each action used here must be one the decoder accepts.
DateInputMsg decode(const std::string& action, Json value = nullptr) {
    Json message{{"type", "dateInput"}, {"champ", "date_vente"}, {"action", action}, {"instant", lateEvening}, {"decalage", 60}};
    if (!value.is_null()) message["valeur"] = value;
    return *DateInputMsg::decode(message, {});
}

// The field is required by default, which is why emptying it gives the "obligatoire" message
// rather than no message.
Effects run(DateField& field, const std::string& action, Json value = nullptr, bool required = true) {
    return updateDateField(field, decode(action, std::move(value)), required, "f-date");
}

}  // namespace

TEST(DateInput, TypingIsMaskedAndCheckedAsItGoes) {
    DateField field;
    struct Step { const char* typed; const char* shown; const char* message; };
    // Each step types the whole text anew. Slashes are inserted after the day and the month ("251"
    // shows "25/1"). ISO text is turned day-first before the calendar check, and 2026 has no 29
    // February. The message stays empty until a check fails.
    const Step steps[] = {
        {"2", "2", ""},
        {"25", "25", ""},
        {"251", "25/1", ""},
        {"25/122", "25/12/2", ""},
        {"25/12/2026", "25/12/2026", ""},
        {"2026-02-29", "29/02/2026", "La date 29/02/2026 n'existe pas dans le calendrier."},
        {"32", "32", "Le jour doit être compris entre 01 et 31."},
        {"", "", "La date est obligatoire (format JJ/MM/AAAA)."},
    };
    for (const Step& step : steps) {
        run(field, "saisie", step.typed);
        EXPECT_EQ(field.text, step.shown) << step.typed;
        EXPECT_EQ(field.message, step.message) << step.typed;
    }
    // "1/1/2" never completes a date; the format message is checked here only after the sortie
    // action.
    run(field, "saisie", "1/1/2");
    run(field, "sortie");
    EXPECT_EQ(field.message, "Format attendu : JJ/MM/AAAA (ex. 20/11/2026).");
}

TEST(DateInput, CalendarOpensOnTheFieldsMonthAndWritesTheChosenDay) {
    DateField field;
    run(field, "saisie", "15/06/2024");
    run(field, "ouvrir");
    EXPECT_TRUE(field.calendarOpen);
    EXPECT_EQ(field.calendarYear, 2024);
    EXPECT_EQ(field.calendarMonth, 6);

    // moins10 takes 2024 back to 2014. plus10 from 2050 stays at 2050, so 2050 bounds the year.
    run(field, "moins10");
    EXPECT_EQ(field.calendarYear, 2014);
    run(field, "annee", "2050");
    run(field, "plus10");
    EXPECT_EQ(field.calendarYear, 2050);
    run(field, "mois", "2");
    run(field, "annee", "2028");
    run(field, "jour", 30);  // no 30 February: nothing is written
    EXPECT_EQ(field.text, "15/06/2024");
    // 2028 is a leap year, so this day exists: it is written, the message clears and the calendar
    // closes.
    run(field, "jour", 29);
    EXPECT_EQ(field.text, "29/02/2028");
    EXPECT_EQ(field.message, "");
    EXPECT_FALSE(field.calendarOpen);

    DateField empty;
    run(empty, "ouvrir");  // no valid date: today's month, in the local time of the message
    EXPECT_EQ(empty.calendarYear, 2026);
    EXPECT_EQ(empty.calendarMonth, 12);
    // aujourdhui uses the message's local day: 23:30 UTC plus 60 minutes is 00:30 on the 14th.
    run(empty, "aujourdhui");
    EXPECT_EQ(empty.text, "14/12/2026");
}

TEST(DateInput, SystemPickerAnswersInIsoAndSegmentsAreSelected) {
    DateField field;
    run(field, "systeme", "2026-11-20");
    EXPECT_EQ(field.text, "20/11/2026");
    run(field, "systeme", "");  // cancelled: unchanged
    EXPECT_EQ(field.text, "20/11/2026");

    struct Case { int caret; int start; int end; };
    // The caret picks a segment: day 0–2, month 3–5, year 6–10. A caret on a boundary, such as 2
    // or 5, selects the segment to its left. Each press yields exactly one selection effect for
    // "f-date".
    for (const Case& c : {Case{0, 0, 2}, Case{2, 0, 2}, Case{3, 3, 5}, Case{5, 3, 5}, Case{6, 6, 10}, Case{10, 6, 10}}) {
        const Effects effects = run(field, "segment", c.caret);
        ASSERT_EQ(effects.size(), 1u);
        const Json selection = effectToJson(effects[0]);
        EXPECT_EQ(textOr(selection, "id"), "f-date");
        EXPECT_EQ(integerAt(selection, "debut"), c.start) << c.caret;
        EXPECT_EQ(integerAt(selection, "fin"), c.end) << c.caret;
    }
}

TEST(DateInput, ViewShowsTheMessageTheGridAndTheMarkedDay) {
    DateField field;
    run(field, "saisie", "03/02/2026");
    run(field, "ouvrir");
    Html html;
    // The last argument marks the field required, which adds " *" to the label checked below.
    viewDateField(html, "f-date", "date_vente", {"Date vente", "Date vente — Renseigner : date vente", "Renseigner : date vente"}, field, true);
    const std::string page = html.str();
    EXPECT_NE(page.find("Date vente *"), std::string::npos);
    EXPECT_NE(page.find(">Février<"), std::string::npos);
    EXPECT_NE(page.find("class=\"calendrier-jour choisi\""), std::string::npos);
    // February 2026 starts on a Sunday: six empty cells before the 1st.
    std::size_t empties = 0;
    for (std::size_t at = page.find("calendrier-vide"); at != std::string::npos; at = page.find("calendrier-vide", at + 1)) ++empties;
    EXPECT_EQ(empties, 6u);
    // An unknown action makes the whole message decode to nothing.
    EXPECT_FALSE(DateInputMsg::decode(Json{{"type", "dateInput"}, {"champ", "x"}, {"action", "exploser"}}, {}).has_value());
}
