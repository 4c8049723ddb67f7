#pragma once
// Which records of a large table a phone receives. The catalogue and the stock always go whole;
// of the sales, purchases and cash operations, once a table holds more than
// recentWindowThreshold records, only the recent ones (dated within the last recentWindowDays
// days, by the module's date field) and those still open: a sale not yet paid or collected, a
// purchase not yet paid, a cash operation not yet validated. Older, settled records stay on the
// principal, where a phone finds them by searching.
#include <cstddef>
#include <string_view>

#include "core/calendar.h"
#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::size_t recentWindowThreshold = 20'000;
inline constexpr int recentWindowDays = 90;

// How one table is cut: the date field that dates a record, and the statuses that keep a record
// open whatever its date. A record whose remaining balance ("reste_a_payer") is above zero is open
// too, unless it was cancelled.
struct RecentWindow {
    std::string_view dateField;
    std::string_view openStatuses[2];
};

// The cut of a module table; nullptr for the tables that always go whole.
const RecentWindow* recentWindowOf(std::string_view table);

// What the rule reads of a record.
struct WindowFacts {
    std::string_view date;    // DD/MM/YYYY
    std::string_view status;
    double balance = 0;       // what remains to be paid
};

WindowFacts windowFacts(const RecentWindow& window, const Json& record);

// Whether a phone receives the record: dated from `today` minus recentWindowDays onwards (a later
// date included), open, or with a date that cannot be read (its age is unknown).
bool keptInWindow(const RecentWindow& window, const WindowFacts& facts, const CivilDate& today);

}  // namespace kaldeo
