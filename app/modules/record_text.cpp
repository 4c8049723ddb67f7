#include "app/modules/record_text.h"

#include <charconv>
#include <cmath>

#include "core/amounts.h"
#include "core/record_list.h"

namespace kaldeo::modules {

bool isAmountField(const FieldDefinition& field) {
    if (field.type == FieldType::Montant) return true;
    if (field.type != FieldType::Calcule) return false;
    for (std::string_view part : {"total", "reste", "valeur", "montant", "cout", "recette"})
        if (field.cle.find(part) != std::string::npos) return true;
    return false;
}

namespace {

std::string numberText(double number) {
    if (!std::isfinite(number)) return "0";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string valueText(const Json* value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number()) return numberText(value->get<double>());
    return dumpJson(*value);
}

std::string valueText(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    if (!column) return {};
    const RecordTable::Value& value = table.value(row, *column);
    switch (value.kind) {
        case RecordTable::Value::Kind::Text:
        case RecordTable::Value::Kind::Raw: return std::string(table.text(value));
        case RecordTable::Value::Kind::Number: return numberText(value.number);
        case RecordTable::Value::Kind::True: return "true";
        case RecordTable::Value::Kind::False: return "false";
        default: return {};
    }
}

std::string shownValue(const FieldDefinition& field, const std::string& text, std::string_view devise) {
    if (isAmountField(field)) return formatAmount(Json(parseNumericInput(text, NumericKind::Decimal).value_or(0)), devise);
    return text;
}

void statusBadge(ui::Html& html, std::string_view status) {
    if (status.empty()) return;
    html.element("span", {{"class", "badge-statut"}, {"style", "background:" + statusBadgeColour(status)}}, status);
}

}  // namespace kaldeo::modules
