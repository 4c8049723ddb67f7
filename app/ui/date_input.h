#pragma once
// The dual date input: a masked DD/MM/YYYY text field with its message, beside a calendar button
// that opens a month pop-up ("-10a", month list, year list, "+10a", the days, then "Aujourd'hui",
// "Système" and "Fermer"). A form holds one DateField per date field and routes the "dateInput"
// messages carrying the field's key to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/calendar.h"
#include "core/json_access.h"

namespace kaldeo::ui {

struct DateField {
    std::string text;
    std::string message;
    bool calendarOpen = false;
    int calendarYear = 0;
    int calendarMonth = 0;
};

// {"type": "dateInput", "champ": key, "action": …, "valeur": …, "instant": ms, "decalage": minutes}
struct DateInputMsg {
    static constexpr std::string_view wire = "dateInput";
    enum class Action { Typed, Blurred, OpenCalendar, CloseCalendar, PickDay, ChooseMonth, ChooseYear, TenYearsBack,
                        TenYearsForward, Today, SystemPicked, SelectSegment };
    std::string champ;
    Action action = Action::Typed;
    std::string text;  // Typed, SystemPicked
    int number = 0;    // PickDay, ChooseMonth, ChooseYear, SelectSegment (the caret)
    CivilDate today;   // from the message's instant and offset

    static std::optional<DateInputMsg> decode(const Json& message, std::string_view payload);
    // What a view writes: the field, the action and, for a day of the calendar, the day; the
    // runtime adds the typed text, the chosen month or year, the caret and the instant.
    void encodeInto(Json& message) const;
};

// Updates the field; `elementId` is the text input's id, used to select a segment.
Effects updateDateField(DateField& field, const DateInputMsg& message, bool required, const std::string& elementId);

// The field's label line, as every form field has it: the label with its tooltip and, when there
// is a hint, the "?" mark that shows it.
struct DateFieldLabel {
    std::string text;
    std::string tooltip;
    std::string hint;
};

// `elementId` must be unique on the page.
void viewDateField(Html& html, const std::string& elementId, const std::string& champ, const DateFieldLabel& label,
                   const DateField& field, bool required);

}  // namespace kaldeo::ui
