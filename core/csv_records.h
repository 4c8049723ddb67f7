#pragma once
// A module's records as CSV and back: one column per field of the module, in definition order,
// headed by its label. Only the fields travel; the record metadata (id, versions, dates, flags) is
// neither written nor read.
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/csv.h"
#include "core/result.h"

namespace kaldeo {

inline constexpr std::string_view csvUnreadable = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

// "{module id}-DD-MM-YYYY.csv" for the local date of `now`.
std::string csvFileName(std::string_view moduleId, const Moment& now);

// The export file: header of labels, then one record per record given, in that order.
std::string moduleCsv(const ModuleDefinition& module, const std::vector<Json>& records);
// Its parts, for a file written a record at a time (appendCsvRecord): the header, and one record.
CsvRecord moduleCsvHeader(const ModuleDefinition& module);
CsvRecord moduleCsvRecord(const ModuleDefinition& module, const Json& record);

// A value as exported: texts as stored, numbers in plain decimal form with "." and no grouping,
// true and false as "true" and "false", absent or null as empty.
std::string csvValueText(const Json* value);

// A number read from an imported field: white space removed, the first comma taken for the decimal
// point; 0 when the rest is not a number ("25 000" → 25000, "10,5" → 10.5, "1.234,5" → 0).
double csvNumber(std::string_view value);

// The new records an imported file describes, in file order (without ids: each is saved as a new
// record). Columns are matched to fields by key or label in any letter case; other columns are
// ignored. Numeric fields take csvNumber, others the text as it is; computed fields are computed,
// and empty fields that have an automatic value (code, today) take it.
// Fails with "Le fichier CSV ne contient aucune donnée à importer." when there is no data record,
// and with the line of a double quote that is never closed (readCsv).
Result<std::vector<Json>> recordsFromCsv(const ModuleDefinition& module, std::string_view text, const Moment& now);

}  // namespace kaldeo
