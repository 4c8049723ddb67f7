#pragma once
// Money is counted in whole units of the organisation's currency; quantities may be whole or
// decimal. These are the texts shown for them and the numbers read back from what is typed.
#include <optional>
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo {

// "-1 500 FCFA": rounded to the nearest integer (halves upwards), digits grouped by three with a
// plain space, then one space and the currency. A value that is not finite counts as 0.
std::string formatAmount(double value, std::string_view currency = "FCFA");

// The same for a record value: numbers as they are, numeric text read as a number, anything else
// (missing, null, other text, objects…) as 0.
std::string formatAmount(const Json& value, std::string_view currency = "FCFA");

// The input types that hold numbers.
enum class NumericKind { Montant, Entier, Decimal };

// What a numeric input shows: the raw value while it has focus; otherwise the number grouped by
// three with plain spaces, in French notation with at most four decimals for Decimal and with
// its integer part (truncated) for the others. A raw value that is not a number is shown as is.
std::string displayNumericInput(std::string_view raw, NumericKind kind, bool focused);

// The number stored for what is typed: spaces (ordinary, U+00A0, U+202F) are removed, the first
// comma becomes a point, and only digits, minus signs and, for Decimal, points are kept — so
// "1,5" gives 15 in an Entier field and 1.5 in a Decimal one. nullopt when nothing numeric is
// left or when what is left is not a single number ("1-2", "--5", "1.2.3").
std::optional<double> parseNumericInput(std::string_view typed, NumericKind kind);

}  // namespace kaldeo
