#pragma once
// The module list and the operations every screen needs on it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/record_table.h"

namespace kaldeo {

// The five definitions in the order module1 … module5.
const std::vector<ModuleDefinition>& moduleCatalogue();

const ModuleDefinition* findModuleById(std::string_view id);
const ModuleDefinition* findModuleByTable(std::string_view table);

// Number spelt by `text`: optional surrounding white space, an optional minus sign, digits with at
// most one decimal point or comma, and at least one digit. Anything else gives 0.
double parseNumericText(std::string_view text);

// A record value read as a number: numbers as they are, numeric text parsed, anything else 0.
double numericValue(const Json& record, std::string_view cle);
// The same for a value of a table.
double numericValue(const RecordTable& table, const RecordTable::Value& value);

// A number as stored in a record: whole values as JSON integers, so that 18000 is written "18000",
// as every other layer (JavaScript, CSV, synchronisation) writes it, and not "18000.0"; a value
// that is not finite as 0.
Json numberJson(double value);

// Sets every computed field of `record` from its other fields, in field order.
void computeFields(const ModuleDefinition& module, Json& record);

// The moment a new record is started, as the runtime reported it.
struct Moment {
    std::int64_t epochMs = 0;        // milliseconds since 1970-01-01 UTC
    int utcOffsetMinutes = 0;        // local time minus UTC, to find "today"
};

// Field values of a new record: auto values, today for dates, first option for select and statut,
// true for booleen, empty text otherwise; computed fields computed.
Json newRecordDefaults(const ModuleDefinition& module, const Moment& now);

double evaluateIndicator(const Indicator& indicator, const std::vector<Json>& records);
// The same over the given rows of a table.
double evaluateIndicator(const Indicator& indicator, const RecordTable& table, const std::vector<std::size_t>& rows);

}  // namespace kaldeo
