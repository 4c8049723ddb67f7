#pragma once
// Record values as the screens show them: amounts with the currency, other numbers as written,
// text as it is, "—" for a missing value.
#include <string>
#include <string_view>

#include "app/ui/html.h"
#include "core/catalogue/module_definition.h"
#include "core/record_table.h"

namespace kaldeo::modules {

// A value as text; "" when missing or null.
std::string valueText(const Json* value);
std::string valueText(const RecordTable& table, std::size_t row, std::string_view key);

// What a cell or the record view shows for a field: a formatted amount for money, else the text.
std::string shownValue(const FieldDefinition& field, const std::string& text, std::string_view devise);

// White text on a pill coloured from the status.
void statusBadge(ui::Html& html, std::string_view status);

}  // namespace kaldeo::modules
