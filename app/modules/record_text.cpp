/*
 * Turns record values into display text: raw JSON or a table cell becomes a string, money fields
 * are parsed again and formatted with the currency, and a non-empty status becomes a coloured
 * pill.
 */
#include "app/modules/record_text.h"

#include "core/amounts.h"
#include "core/record_list.h"

namespace kaldeo::modules {

std::string valueText(const Json* value) {
    std::string text;
    if (value) appendJsonText(text, *value);
    return text;
}

std::string valueText(const RecordTable& table, std::size_t row, std::string_view key) {
    std::string text;
    if (const auto column = table.column(key)) appendValueText(text, table, table.value(row, *column));
    return text;
}

std::string shownValue(const FieldDefinition& field, const std::string& text, std::string_view devise) {
    // Amount text that does not parse as a decimal is shown as a formatted zero, not as it was
    // typed.
    if (isAmountField(field)) return formatAmount(parseNumericInput(text, NumericKind::Decimal).value_or(0), devise);
    return text;
}

void statusBadge(ui::Html& html, std::string_view status) {
    if (status.empty()) return;
    html.element("span", {{"class", "badge-statut"}, {"style", "background:" + statusBadgeColour(status)}}, status);
}

}  // namespace kaldeo::modules
