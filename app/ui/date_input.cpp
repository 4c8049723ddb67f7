/*
 * Turns a date field's event messages into state changes and draws the field. `decode` reads a
 * runtime message into a `DateInputMsg`, and `encodeInto` writes one back for a view; both use the
 * same name table. `updateDateField` applies one action to a `DateField`. `viewDateField` renders
 * the text input, the calendar button and, while `calendarOpen` holds, the pop-up, whose controls
 * carry encoded messages back. OpenCalendar sets `calendarYear` and `calendarMonth`; the pop-up
 * grid and PickDay read them later.
 */
#include "app/ui/date_input.h"

#include "core/date_rules.h"

namespace kaldeo::ui {

namespace {

// One wire name paired with its action. Decoding and encoding both scan the same table, so the two
// directions cannot drift apart.
struct ActionName {
    std::string_view name;
    DateInputMsg::Action action;
};

// Each action appears once here. An action with no entry is rejected by `decode`, and `encodeInto`
// writes no "action" for it.
constexpr ActionName actionNames[] = {
    {"saisie", DateInputMsg::Action::Typed},           {"sortie", DateInputMsg::Action::Blurred},
    {"ouvrir", DateInputMsg::Action::OpenCalendar},    {"fermer", DateInputMsg::Action::CloseCalendar},
    {"jour", DateInputMsg::Action::PickDay},           {"mois", DateInputMsg::Action::ChooseMonth},
    {"annee", DateInputMsg::Action::ChooseYear},       {"moins10", DateInputMsg::Action::TenYearsBack},
    {"plus10", DateInputMsg::Action::TenYearsForward}, {"aujourdhui", DateInputMsg::Action::Today},
    {"systeme", DateInputMsg::Action::SystemPicked},   {"segment", DateInputMsg::Action::SelectSegment},
};

// Only the field key and action are set; `text`, `number` and `today` keep their defaults, and the
// runtime adds the live values.
DateInputMsg message(const std::string& champ, DateInputMsg::Action action) { return DateInputMsg{.champ = champ, .action = action}; }

// Prefers an integer "valeur"; otherwise it parses a text of decimal digits. Any non-digit gives
// 0, as does an empty text, so "12" gives 12 while "1a" and "" give 0. The cap is checked before
// each digit is appended: "1234567" reaches 123456, then the seventh digit finds it above 100000
// and returns 0, which keeps the int far from overflow. A result of 0 falls outside the day and
// month ranges that `updateDateField` accepts.
int numberOf(const Json& message) {
    if (const auto number = integerAt(message, "valeur")) return static_cast<int>(*number);
    const std::string text = textOr(message, "valeur");
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Shared by PickDay and SystemPicked, so a date chosen outside the keyboard is validated in full
// and the pop-up closes.
void write(DateField& field, const std::string& text) {
    field.text = text;
    field.message = validateDate(text).message;
    field.calendarOpen = false;
}

}  // namespace

// Needs a text "champ" and an action name found in the table, otherwise nullopt. The payload
// argument is not used. Text and number are filled whatever the action; `updateDateField` reads
// only those the action needs.
std::optional<DateInputMsg> DateInputMsg::decode(const Json& json, std::string_view) {
    const auto champ = textAt(json, "champ");
    const std::string action = textOr(json, "action");
    if (!champ) return std::nullopt;
    DateInputMsg decoded;
    decoded.champ = *champ;
    bool known = false;
    // There is no break, so the scan runs to the end; with distinct names at most one entry
    // matches.
    for (const ActionName& name : actionNames)
        if (name.name == action) {
            decoded.action = name.action;
            known = true;
        }
    if (!known) return std::nullopt;
    decoded.text = textOr(json, "valeur");
    decoded.number = numberOf(json);
    // A missing "instant" or "decalage" counts as 0, so `today` is then the date at epoch 0 with
    // no offset.
    const std::int64_t instant = integerAt(json, "instant").value_or(0);
    const int offset = static_cast<int>(integerAt(json, "decalage").value_or(0));
    decoded.today = civilDateFromEpochMs(instant, offset);
    return decoded;
}

// Writes the field key and the action's wire name. Only PickDay adds "valeur", because the day is
// fixed when the view is drawn; for the other actions the runtime supplies the value.
void DateInputMsg::encodeInto(Json& message) const {
    message["champ"] = champ;
    for (const ActionName& name : actionNames)
        if (name.action == action) message["action"] = name.name;
    if (action == Action::PickDay) message["valeur"] = number;
}

// Every action edits `field` in place and returns no effect, except SelectSegment, which returns
// one text selection.
Effects updateDateField(DateField& field, const DateInputMsg& m, bool required, const std::string& elementId) {
    using Action = DateInputMsg::Action;
    switch (m.action) {
        case Action::Typed:
            // The masked text is stored first, so the while-typing check sees what the input will
            // show.
            field.text = maskDate(m.text);
            field.message = validateDateWhileTyping(field.text, required).message;
            return {};
        case Action::Blurred:
            field.message = validateDateOnBlur(field.text, required).message;
            return {};
        case Action::OpenCalendar: {
            // The displayed month comes from the field's text or, failing that, from `today`. It
            // is set before the pop-up opens because the grid and PickDay read it.
            const auto [year, month] = calendarMonthFor(field.text, m.today);
            field.calendarYear = year;
            field.calendarMonth = month;
            field.calendarOpen = true;
            return {};
        }
        case Action::CloseCalendar:
            field.calendarOpen = false;
            return {};
        case Action::PickDay: {
            // The day is checked against the month on display. When `daysInMonth` gives 28 for
            // that month, a 29 is ignored, and so is the 0 an unparsed value becomes.
            if (m.number < 1 || m.number > daysInMonth(field.calendarYear, field.calendarMonth)) return {};
            write(field, formatDdMmYyyy(CivilDate{field.calendarYear, field.calendarMonth, m.number}));
            return {};
        }
        case Action::ChooseMonth:
            // An out-of-range or unparsed number leaves the displayed month as it was.
            if (m.number >= 1 && m.number <= 12) field.calendarMonth = m.number;
            return {};
        case Action::ChooseYear:
            if (m.number >= kCalendarFirstYear && m.number <= kCalendarLastYear) field.calendarYear = m.number;
            return {};
        case Action::TenYearsBack:
            field.calendarYear = yearsBack(field.calendarYear);
            return {};
        case Action::TenYearsForward:
            field.calendarYear = yearsForward(field.calendarYear);
            return {};
        case Action::Today:
            // Today's date is written directly and the message cleared, without going through
            // `write`.
            field.text = formatDdMmYyyy(m.today);
            field.message.clear();
            field.calendarOpen = false;
            return {};
        case Action::SystemPicked:
            // An empty value leaves the field untouched.
            if (m.text.empty()) return {};
            write(field, isoToFrench(m.text));
            return {};
        case Action::SelectSegment: {
            // `number` is the caret position. The segment end is clipped to the text length, so
            // with "12/0" (4 characters) and a segment ending at 5, the selection ends at 4.
            const DateSegment segment = segmentAtCaret(m.number);
            return {SelectRange{elementId, segment.start, std::min<int>(segment.end, static_cast<int>(field.text.size()))}};
        }
    }
    // Reached only for a value outside the enumeration.
    return {};
}

void viewDateField(Html& html, const std::string& elementId, const std::string& champ, const DateFieldLabel& label,
                   const DateField& field, bool required) {
    html.open("div", {{"class", "champ champ-date"}, {"data-champ", champ}});
    html.open("div", {{"class", "champ-libelle-ligne"}});
    html.element("label", {{"for", elementId}, {"class", "champ-libelle"}, attrIf(!label.tooltip.empty(), "title", label.tooltip)},
                 label.text + (required ? " *" : ""));
    if (!label.hint.empty()) html.element("span", {{"class", "aide-champ"}, {"title", label.hint}, {"aria-hidden", "true"}}, "?");
    html.close("div");
    html.open("div", {{"class", "date-double"}});
    // A `maxlength` of 10 is the length of DD/MM/YYYY. The input sends Typed on input, Blurred on
    // blur and SelectSegment on a segment tap.
    html.single("input", {{"id", elementId}, {"type", "text"}, {"class", "champ-saisie"}, {"inputmode", "numeric"}, {"maxlength", "10"},
                          {"placeholder", "JJ/MM/AAAA"}, {"autocomplete", "off"}, {"value", field.text},
                          onInput(message(champ, DateInputMsg::Action::Typed)), onBlur(message(champ, DateInputMsg::Action::Blurred)),
                          onSegment(message(champ, DateInputMsg::Action::SelectSegment)),
                          attrIf(!field.message.empty(), "aria-invalid", "true"), testId("date-" + champ)});
    html.open("button", {{"type", "button"}, {"class", "bouton-icone bouton-calendrier"}, {"aria-label", "Ouvrir le calendrier"},
                         {"title", "Calendrier"}, {"aria-expanded", field.calendarOpen ? "true" : "false"},
                         onClick(message(champ, field.calendarOpen ? DateInputMsg::Action::CloseCalendar : DateInputMsg::Action::OpenCalendar)), testId("calendrier-" + champ)});
    html.icon("calendrier", 20).close("button");
    html.close("div");
    if (!field.message.empty()) html.element("p", {{"class", "champ-erreur"}, {"role", "alert"}}, field.message);
    if (field.calendarOpen) {
        // A press outside the pop-up closes it.
        html.open("div", {{"class", "calendrier"}, {"role", "dialog"}, {"aria-label", "Calendrier"}, {"data-calendrier", "ouvert"},
                          onOutside(message(champ, DateInputMsg::Action::CloseCalendar)), testId("popup-calendrier-" + champ)});
        html.open("div", {{"class", "calendrier-entete"}});
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(message(champ, DateInputMsg::Action::TenYearsBack))}, "-10a");
        html.open("select", {{"class", "champ-saisie"}, {"aria-label", "Mois"}, onChange(message(champ, DateInputMsg::Action::ChooseMonth))});
        // Option values 1 to 12 match the range ChooseMonth accepts; the name at index month − 1
        // labels each one.
        for (int month = 1; month <= 12; ++month)
            html.element("option", {{"value", std::to_string(month)}, attrIf(month == field.calendarMonth, "selected")},
                         kCalendarMonthNames[month - 1]);
        html.close("select");
        html.open("select", {{"class", "champ-saisie"}, {"aria-label", "Année"}, onChange(message(champ, DateInputMsg::Action::ChooseYear))});
        // The year list spans exactly the bounds ChooseYear accepts, so any option chosen is
        // applied.
        for (int year = kCalendarFirstYear; year <= kCalendarLastYear; ++year)
            html.element("option", {{"value", std::to_string(year)}, attrIf(year == field.calendarYear, "selected")}, std::to_string(year));
        html.close("select");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(message(champ, DateInputMsg::Action::TenYearsForward))}, "+10a");
        html.close("div");
        html.open("div", {{"class", "calendrier-grille"}, {"role", "grid"}});
        for (std::string_view heading : kCalendarWeekdayHeadings) html.element("span", {{"class", "calendrier-jour-semaine"}}, heading);
        // The typed date is marked only when it falls in the displayed year and month.
        const auto marked = parseFrenchDate(field.text);
        for (int day : monthGrid(field.calendarYear, field.calendarMonth).cells) {
            // A 0 cell is drawn as an empty span that takes up a grid place.
            if (day == 0) {
                html.element("span", {{"class", "calendrier-vide"}}, "");
                continue;
            }
            const bool selected = marked && marked->year == field.calendarYear && marked->month == field.calendarMonth && marked->day == day;
            DateInputMsg pick = message(champ, DateInputMsg::Action::PickDay);
            // The day travels in `number`, which `encodeInto` writes as "valeur" for PickDay.
            pick.number = day;
            html.element("button", {{"type", "button"}, {"class", selected ? "calendrier-jour choisi" : "calendrier-jour"},
                                    attrIf(selected, "aria-pressed", "true"), onClick(pick)},
                         std::to_string(day));
        }
        html.close("div");
        html.open("div", {{"class", "calendrier-pied"}});
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(message(champ, DateInputMsg::Action::Today))}, "Aujourd'hui");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"},
                                onSystemDate(message(champ, DateInputMsg::Action::SystemPicked))},
                     "Système");
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(message(champ, DateInputMsg::Action::CloseCalendar))}, "Fermer");
        html.close("div");
        html.close("div");
    }
    html.close("div");
}

}  // namespace kaldeo::ui
